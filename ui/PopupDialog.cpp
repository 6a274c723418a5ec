/*
 * Runs a dialog through one cycle: Show activates it, a dismissal stores the result, and OnDisable
 * reports that result and resets the flags. With an animator controller the closing animation sits
 * between the last two steps; without one, DisableSelf leads straight to OnDisable.
 */
#include "ui/PopupDialog.h"

#include "engine/animation/Animator.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Crc32.h"
#include "engine/resources/Fields.h"
#include "ui/Gamepad.h"

// Only the settings and the result listeners carry over. A copy starts with no close callbacks, a
// result of 0 and no pushed button, so it never pops a navigation entry that the original pushed.
PopupDialog::PopupDialog(const PopupDialog& other)
    : engine::Serializable<PopupDialog>(other),
      onResult(other.onResult),
      firstSelected(other.firstSelected),
      immediateResult(other.immediateResult) {}

PopupDialog::~PopupDialog() = default;

void PopupDialog::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "firstSelected", firstSelected);
    engine::Field(v, "immediateResult", immediateResult);
}

void PopupDialog::Awake() {
    animator_ = gameObject().GetComponent<engine::Animator>();
    animId_closed_ = engine::Crc32("Closed");
}

bool PopupDialog::HasController() const { return animator_ && animator_->runtimeAnimatorController(); }

void PopupDialog::Show(std::function<void(int)> onClosedCallback) {
    if (onClosedCallback) onClosed.Add(std::move(onClosedCallback));
    gameObject().SetActive(true);
    if (engine::Animator* animator = animator_.get()) animator->SetBool(animId_closed_, false);
    // Repeated calls while open add their callbacks, but the button is pushed once, to match the
    // single pop in OnDisable.
    if (firstSelected && !opening) {
        Gamepad::PushFirstButtonForNavigation(firstSelected.get());
        pushedFirst_ = true;
    }
    opening = true;
}

void PopupDialog::Dismiss() {
    // A dismissal during a button's closing animation leaves the button's result standing.
    if (closing) return;
    result = 0;
    closing = true;
    if (HasController()) animator_->SetBool(animId_closed_, true);
    else DisableSelf();
}

void PopupDialog::DismissWithResult(int value) {
    if (closing) return;
    result = value;
    if (!HasController()) {
        DisableSelf();
        return;
    }
    animator_->SetBool(animId_closed_, true);
    closing = true;
    if (immediateResult) {
        // Moving the callbacks out first leaves OnDisable an empty event, so they are not told
        // twice. The onResult entry still waits for OnDisable.
        engine::Event<int> callbacks = std::move(onClosed);
        onClosed = engine::Event<int>();
        callbacks.Invoke(value);
    }
}

void PopupDialog::DisableSelf() { gameObject().SetActive(false); }

void PopupDialog::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || Gamepad::GetButtonDown(Gamepad::Button::BACK)) Dismiss();
}

void PopupDialog::OnDisable() {
    // The dialog's own first button goes first, so a close callback that moves on (a new page
    // or state) hands keys and pads its own button rather than having it replaced.
    if (pushedFirst_) {
        pushedFirst_ = false;
        Gamepad::PopFirstButtonForNavigation();
    }
    // A result without an entry, such as 2 with an empty list, reaches only the onClosed
    // callbacks.
    if (result >= 0 && result < static_cast<int>(onResult.size())) onResult[static_cast<std::size_t>(result)].Invoke();
    // Emptied before the call, so a callback added by one of these listeners waits for the next
    // close.
    engine::Event<int> callbacks = std::move(onClosed);
    onClosed = engine::Event<int>();
    callbacks.Invoke(result);
    closing = false;
    opening = false;
}
