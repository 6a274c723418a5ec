/*
 * Ties a card to one note of the message service while the card is in use. Closing or tapping only
 * asks the service to remove the note; the card leaves when the note's removal event comes back.
 * The note pointer doubles as the card's state: if it is null when the object is disabled, the
 * card is leaving and reports itself free, otherwise it is merely hidden.
 */
#include "screens/NotificationStub.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "online/DownloadCache.h"
#include "screens/ScreenChildren.h"
#include "ui/SdfImage.h"

void NotificationStub::Awake() {
    engine::Transform* root = transform().Find("Root");
    image_ = ScreenChildren::ImageAt(root, "Image");
    // Kept because fetched pictures overwrite the image's sprite; OnDisable puts this one back for
    // the next note.
    if (image_) defaultImageSprite_ = image_->sprite;
    if (engine::GameObject* sdf = ScreenChildren::Object(root, "SDFImage")) sdfImage_ = sdf->GetComponent<SdfImage>();
    message_ = ScreenChildren::TextAt(root, "Text");
    tapMessage_ = ScreenChildren::TextAt(root, "TapText");
    if (root != nullptr) stubButton_ = root->gameObject().GetComponent<engine::Button>();
    if (engine::GameObject* close = ScreenChildren::Object(root, "Close")) dismissButton_ = close->GetComponent<engine::Button>();
    if (stubButton_) stubButton_->onClick.AddListener([this] { OnSelected(); });
    if (dismissButton_) dismissButton_->onClick.AddListener([this] { Dismiss(); });
}

void NotificationStub::Show(BriskoMessages::NotificationPtr note) {
    // Must precede the assignment: the handler id belongs to the old note, which is unreachable
    // afterwards.
    Unsubscribe();
    notification = std::move(note);
    // Activated first: a card that was never shown finds its parts when it first becomes active.
    gameObject().SetActive(true);
    const auto& c = notification->icon.color;
    // Both images start hidden, so neither the wrong one nor an old picture shows while the new
    // one loads.
    for (engine::UIImage* image : {image_.get(), static_cast<engine::UIImage*>(sdfImage_.get())})
        if (image) image->SetEnabled(false);
    if (engine::UIImage* current = CurrentImage()) current->SetColor(engine::Color(c[0], c[1], c[2], c[3]));
    if (message_) message_->SetText(notification->GetTitle());
    if (tapMessage_) tapMessage_->SetText(notification->GetSubTitle());
    if (dismissButton_) dismissButton_->gameObject().SetActive(!notification->persist);
    removeHandler_ = notification->onRemove.Add([this] { OnNotificationRemoved(); });
    ShowIcon();
}

engine::UIImage* NotificationStub::CurrentImage() const {
    if (notification && notification->icon.sdf) return sdfImage_.get();
    return image_.get();
}

void NotificationStub::ShowIcon() {
    if (notification->icon.url.empty()) {
        if (image_) image_->SetEnabled(true);
        return;
    }
    // The picture answers on a later frame: by then the card may be gone or show another note.
    engine::Ref<NotificationStub> self(this);
    // The callback shares ownership of the note, so its address cannot be reused by a newer note
    // and the pointer comparison stays reliable.
    const BriskoMessages::NotificationPtr note = notification;
    BriskoMessages::imageCache().FetchSprite(note->icon.url, [self, note](std::shared_ptr<engine::Sprite> sprite) {
        NotificationStub* stub = self.get();
        if (stub == nullptr || stub->notification != note) return;
        engine::UIImage* current = stub->CurrentImage();
        if (current == nullptr) return;
        // Without a sprite the image keeps the one it has, but is still enabled.
        if (sprite) current->sprite = std::move(sprite);
        current->SetEnabled(true);
    });
}

void NotificationStub::OnSelected() {
    onSelected.Invoke(this);
    // The local copy keeps the note alive while its action runs, even if that action removes it
    // from the card.
    const BriskoMessages::NotificationPtr note = notification;
    if (!note) return;
    if (note->onTap) note->onTap();
    // The action may have removed the note or refilled the card; only a note still on the card is
    // removed here.
    if (notification == note && note->autoCancel) BriskoMessages::RemoveNotification(note->id);
}

void NotificationStub::Dismiss() {
    const BriskoMessages::NotificationPtr note = notification;
    if (!note || note->persist) return;
    if (note->onDismiss) note->onDismiss();
    if (notification == note) BriskoMessages::RemoveNotification(note->id);
}

void NotificationStub::OnNotificationRemoved() {
    // The order matters: unsubscribing needs the note, and the note must be null before the object
    // is disabled, or OnDisable would take the card for merely hidden and never raise `onRemoved`.
    Unsubscribe();
    notification.reset();
    // The card has no leaving animation of its own: it leaves at once.
    if (gameObject().activeSelf()) {
        gameObject().SetActive(false);
    } else {
        // Deactivating an inactive object raises no disable event, so the clean-up is called
        // directly.
        OnDisable();
    }
}

void NotificationStub::OnDisable() {
    // Hidden with its area: the card keeps its note and shows again with the area.
    if (notification) return;
    if (image_) image_->sprite = defaultImageSprite_;
    if (sdfImage_) sdfImage_->sprite = nullptr;
    onRemoved.Invoke(this);
}

// The handler captures `this`, so it must not stay on a note that outlives the card.
void NotificationStub::OnDestroy() { Unsubscribe(); }

void NotificationStub::Unsubscribe() {
    if (notification && removeHandler_ >= 0) notification->onRemove.Remove(removeHandler_);
    // -1 means not subscribed, which makes a repeated call do nothing.
    removeHandler_ = -1;
}

void NotificationStub::EnableInteraction(bool enable) {
    if (stubButton_) stubButton_->SetInteractable(enable);
    if (dismissButton_) dismissButton_->SetInteractable(enable);
}
