#pragma once
// An animated modal dialog that closes with an integer result.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas/UIEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Animator;
class Selectable;
}

/// A modal panel shown by `Show` and closed with a result: 0 means dismissed (a dismiss button,
/// the Escape key or the gamepad's back button), buttons report their own numbers. Its
/// animator's bool "Closed" plays the closing animation, which ends in `DisableSelf`; without
/// an animator with a controller it closes at once. The result is reported when the object goes
/// off (or when the button is pressed, with `immediateResult`).
class PopupDialog : public engine::Serializable<PopupDialog> {
public:
    PopupDialog() = default;
    PopupDialog(const PopupDialog& other);
    ~PopupDialog() override;
    void VisitFields(engine::FieldVisitor& v);

    /// Told the result when the dialog has closed; cleared after each close.
    engine::Event<int> onClosed;
    /// Entry i runs when the dialog closes with result i (listeners are code).
    std::vector<engine::UIEvent<>> onResult;
    int result = 0;
    bool closing = false;
    bool opening = false;
    /// Where gamepad navigation starts while the dialog is open; may be empty.
    engine::Ref<engine::Selectable> firstSelected;
    /// Report the result when a button is pressed rather than when the closing has ended.
    bool immediateResult = false;

    /// Shows the dialog; `onClosedCallback` (may be empty) is told the result.
    void Show(std::function<void(int)> onClosedCallback = {});
    /// Closes with result 0.
    void Dismiss();
    /// Closes with `result` (ignored while already closing).
    void DismissWithResult(int value);
    /// Deactivates the dialog's object (the closing animation's last call).
    void DisableSelf();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    [[nodiscard]] bool HasController() const;
    engine::Ref<engine::Animator> animator_;
    std::int32_t animId_closed_ = 0;
    bool pushedFirst_ = false;
};
