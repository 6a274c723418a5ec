#pragma once

#include <functional>
#include <memory>

#include "engine/canvas/Sprite.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "online/BriskoMessages.h"

namespace engine {
class Button;
class Text;
class UIImage;
} // namespace engine
class SdfImage;

/// One notification card of the front screen: title, subtitle, icon, a tap action and a close
/// button, under its child "Root" ("Image", "SDFImage", "Text", "TapText", "Close"). The icon
/// shows in the distance-field image when the note says so, else in the plain one. A card is free while its
/// object is inactive; it raises `onRemoved` when it has finished leaving.
class NotificationStub : public engine::Serializable<NotificationStub> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The card's note; null while it is free or leaving.
    BriskoMessages::NotificationPtr notification;
    engine::Event<NotificationStub*> onRemoved;
    engine::Event<NotificationStub*> onSelected;

    /// Fills the card from `note` and brings it on screen.
    void Show(BriskoMessages::NotificationPtr note);
    /// The close button: runs the note's dismiss action and removes it (not for a persistent note).
    void Dismiss();
    /// The tap: raises `onSelected`, runs the note's tap action, and removes an auto-cancel note.
    void OnSelected();
    /// The service removed the note: the card leaves.
    void OnNotificationRemoved();
    void EnableInteraction(bool enable);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    /// The image that shows the current note's icon.
    [[nodiscard]] engine::UIImage* CurrentImage() const;
    void ShowIcon();

    engine::Ref<engine::UIImage> image_;
    engine::Ref<SdfImage> sdfImage_;
    std::shared_ptr<engine::Sprite> defaultImageSprite_;
    engine::Ref<engine::Text> message_, tapMessage_;
    engine::Ref<engine::Button> stubButton_, dismissButton_;
    int removeHandler_ = -1;
};
