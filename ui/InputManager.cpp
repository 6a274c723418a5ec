/*
 * Merges the held soft keys with the engine's axis and jump button into one turn and one jump
 * value per frame.
 */
#include "ui/InputManager.h"

#include "core/GameManager.h"
#include "core/TimeScaleController.h"
#include "engine/input/Input.h"

namespace {

float HorizontalAxis() { return engine::Input::HasAxis("Horizontal") ? engine::Input::GetAxisRaw("Horizontal") : 0.0f; }

bool JumpButton() { return engine::Input::HasAxis("Jump") && engine::Input::GetButton("Jump"); }

} // namespace

void InputManager::Update() {
    // While paused the last frame's input stays as it was.
    if (GameManager::isPaused() || (TimeScaleController::instance && TimeScaleController::instance->isPaused())) return;
    const bool left = isDown(InputKey::Left);
    const bool right = isDown(InputKey::Right);
    turn = 0;
    if (left) turn -= 1;
    if (right) turn += 1;
    // Reached with neither key held or with both, since the two cancel out.
    if (turn == 0) turn = HorizontalAxis();
    jumpRaw_ = (left && right) || isDown(InputKey::Jump) || JumpButton();
    // The block beats the override, while `jumpRaw_` keeps the input untouched by either.
    jump = !blockJump && (jumpRaw_ || jumpOverride);
    if (blockTurn) turn = 0;
}
