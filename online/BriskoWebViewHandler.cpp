/*
 * Turns a press of Escape or BACK into one dismissal event for the active modal.
 */
#include "online/BriskoWebViewHandler.h"

#include "engine/input/Input.h"
#include "ui/Gamepad.h"

void BriskoWebViewHandler::Update() {
    if (!modalActive) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || Gamepad::GetButtonDown(Gamepad::Button::BACK)) Dismiss();
}

void BriskoWebViewHandler::Dismiss() {
    if (!modalActive) return;
    // Cleared before the event, so a listener that opens a new view keeps its flag.
    modalActive = false;
    nativeModalDismissedEvent.Invoke();
}
