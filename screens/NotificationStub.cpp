#include "screens/NotificationStub.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "screens/ScreenChildren.h"

void NotificationStub::Awake() {
    engine::Transform* root = transform().Find("Root");
    image_ = ScreenChildren::ImageAt(root, "Image");
    if (image_) defaultImageSprite_ = image_->sprite;
    message_ = ScreenChildren::TextAt(root, "Text");
    tapMessage_ = ScreenChildren::TextAt(root, "TapText");
    if (root != nullptr) stubButton_ = root->gameObject().GetComponent<engine::Button>();
    if (engine::GameObject* close = ScreenChildren::Object(root, "Close")) dismissButton_ = close->GetComponent<engine::Button>();
    if (stubButton_) stubButton_->onClick.AddListener([this] { OnSelected(); });
    if (dismissButton_) dismissButton_->onClick.AddListener([this] { Dismiss(); });
}

void NotificationStub::Show(BriskoMessages::NotificationPtr note) {
    Unsubscribe();
    notification = std::move(note);
    // Activated first: a card that was never shown finds its parts when it first becomes active.
    gameObject().SetActive(true);
    if (image_) {
        const auto& c = notification->icon.color;
        image_->SetColor(engine::Color(c[0], c[1], c[2], c[3]));
        // Pictures by address come with the message service's picture cache; the card shows its
        // own picture meanwhile.
        image_->SetEnabled(true);
    }
    if (message_) message_->SetText(notification->GetTitle());
    if (tapMessage_) tapMessage_->SetText(notification->GetSubTitle());
    if (dismissButton_) dismissButton_->gameObject().SetActive(!notification->persist);
    removeHandler_ = notification->onRemove.Add([this] { OnNotificationRemoved(); });
}

void NotificationStub::OnSelected() {
    onSelected.Invoke(this);
    const BriskoMessages::NotificationPtr note = notification;
    if (!note) return;
    if (note->onTap) note->onTap();
    if (notification == note && note->autoCancel) BriskoMessages::RemoveNotification(note->id);
}

void NotificationStub::Dismiss() {
    const BriskoMessages::NotificationPtr note = notification;
    if (!note || note->persist) return;
    if (note->onDismiss) note->onDismiss();
    if (notification == note) BriskoMessages::RemoveNotification(note->id);
}

void NotificationStub::OnNotificationRemoved() {
    Unsubscribe();
    notification.reset();
    // The card has no leaving animation of its own: it leaves at once.
    if (gameObject().activeSelf()) {
        gameObject().SetActive(false);
    } else {
        OnDisable();
    }
}

void NotificationStub::OnDisable() {
    // Hidden with its area: the card keeps its note and shows again with the area.
    if (notification) return;
    if (image_) image_->sprite = defaultImageSprite_;
    onRemoved.Invoke(this);
}

void NotificationStub::OnDestroy() { Unsubscribe(); }

void NotificationStub::Unsubscribe() {
    if (notification && removeHandler_ >= 0) notification->onRemove.Remove(removeHandler_);
    removeHandler_ = -1;
}

void NotificationStub::EnableInteraction(bool enable) {
    if (stubButton_) stubButton_->SetInteractable(enable);
    if (dismissButton_) dismissButton_->SetInteractable(enable);
}
