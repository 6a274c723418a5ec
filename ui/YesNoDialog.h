#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}
class PopupDialog;

/// A `PopupDialog` dressed as a question with up to two answers ("Dialog/Text",
/// "Dialog/Options/Confirm" and "Dialog/Options/Dismiss" below the dialog's object).
class YesNoDialog {
public:
    explicit YesNoDialog(engine::Transform& dialog);

    engine::Ref<PopupDialog> popupDialog;
    engine::Ref<engine::Text> offerText;
    engine::Ref<engine::Text> yesText;
    engine::Ref<engine::Text> noText;
    engine::Ref<engine::GameObject> yesObj;
    engine::Ref<engine::GameObject> noObj;

    /// Sets the texts, shows only the answers whose text is not empty, and shows the dialog:
    /// any result but 0 runs `onYes`, 0 (also Escape and back) runs `onNo`.
    void Activate(const std::string& offer, const std::string& yes, const std::string& no, std::function<void()> onYes,
                  std::function<void()> onNo);
    /// Whether the dialog's object is active (poll it to wait for the answer).
    [[nodiscard]] bool activeSelf() const;
};
