/*
 * Turns pointer contact with an on-screen graphic into a held input, and upward swipes into jumps.
 * The pointer handlers just record whether the pointer is over the button; Update combines that
 * with the polled touch or mouse state and passes presses and releases to SetDown. OnDisable lets
 * go of whatever is still held.
 */
#include "ui/UISoftButton.h"

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"
#include "engine/routines/Wait.h"
#include "engine/time/Time.h"
#include "ui/TweenSet.h"

namespace {

constexpr float kSwipeDot = 0.75f;        // within about 41 degrees of straight up
constexpr float kSwipeMaxSeconds = 0.2f;
constexpr float kSwipeMinHeight = 0.1f;   // of the screen height

} // namespace

void UISoftButton::VisitFields(engine::FieldVisitor& v) {
    engine::Graphic::VisitFields(v);
    engine::Field(v, "input", input);
    engine::Field(v, "background", background);
}

void UISoftButton::OnPointerEnter(engine::PointerEventData&) { isOver = true; }

void UISoftButton::OnPointerExit(engine::PointerEventData&) { isOver = false; }

void UISoftButton::SetDown(bool down) {
    if (down == isDown) return;
    isDown = down;
    if (InputManager::Instance) InputManager::Instance->SetDown(input, down);
    if (TweenSet* highlight = background.get()) {
        if (down) highlight->Show();
        else highlight->Hide();
    }
}

void UISoftButton::Update() {
    const bool touching = engine::Input::touchCount() > 0;
    const bool pressed = touching || engine::Input::GetMouseButton(0);
    if (pressed && isOver) {
        // Recorded only while the pointer is over the button, so sliding off ends the press with
        // the last point inside it.
        lastDownPos = touching ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
        if (!isDown) {
            startDownPos = lastDownPos;
            downTime = engine::Time::unscaledTime();
            SetDown(true);
        }
        return;
    }
    if (!isDown) return;
    const glm::vec2 delta = lastDownPos - startDownPos;
    // A zero-length delta cannot be normalised; the zero vector gives a dot of 0 and fails the
    // swipe test.
    const glm::vec2 direction = glm::length(delta) > 0 ? glm::normalize(delta) : glm::vec2(0.0f);
    const float height = static_cast<float>(engine::Screen::height());
    // On a screen 1000 pixels high, a move of (30, 150) in 0.1 s gives a dot of about 0.98 and a
    // height share of 0.15, so it jumps.
    if (glm::dot(glm::vec2(0, 1), direction) > kSwipeDot && engine::Time::unscaledTime() - downTime < kSwipeMaxSeconds &&
        height > 0 && delta.y / height > kSwipeMinHeight)
        StartRoutine(JumpDrag());
    SetDown(false);
}

engine::Routine UISoftButton::JumpDrag() {
    // Marks the jump as held by this button, so that OnDisable can release it if the wait is cut
    // short.
    jumpHeld_ = true;
    if (InputManager::Instance) InputManager::Instance->SetDown(InputManager::InputKey::Jump, true);
    co_await engine::NextFrame();
    ReleaseJump();
}

void UISoftButton::ReleaseJump() {
    if (!jumpHeld_) return;
    jumpHeld_ = false;
    if (InputManager::Instance) InputManager::Instance->SetDown(InputManager::InputKey::Jump, false);
}

void UISoftButton::OnDisable() {
    isOver = false;
    ReleaseJump();  // disabling stopped the routine that would have let go of the swipe's jump
    if (isDown && InputManager::Instance) SetDown(false);
    // SetDown is skipped when there is no input manager, so the flag is cleared here too.
    isDown = false;
    if (TweenSet* highlight = background.get()) highlight->HideImmediate();
}
