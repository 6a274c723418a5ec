#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "online/BriskoMessages.h"
#include "ui/PopupDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

/// The Front screen's message dialog ("NotificationDialog"): a header, a body text and up to
/// three buttons, each running the message's action for it. Button i closes with result i + 1;
/// Escape and BACK dismiss (result 0), which runs the message's abort action.
class NotificationPopup : public engine::Serializable<NotificationPopup, PopupDialog> {
public:
    void VisitFields(engine::FieldVisitor& v) { PopupDialog::VisitFields(v); }

    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> bodyText;
    std::array<engine::Ref<engine::Button>, 3> buttons;

    /// Fills the dialog from `popup` and opens it.
    void Show(const BriskoMessages::Popup& popup);
    using PopupDialog::Show;
    /// Whether this frame's BACK belongs to the dialog: it is open, or it closed this frame.
    [[nodiscard]] bool TakesBack() const;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    int closedFrame_ = -1;
};
