/*
 * Adds navigation speed and gamepad deflection to the scroll view's current position each frame.
 * `OnMove` only changes the speeds; `Update` turns them into movement and lets them decay. The
 * position is read afresh every time, so scrolling by drag is kept.
 */
#include "ui/BriskoScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/EventData.h"
#include "engine/canvas/EventSystem.h"
#include "ui/Gamepad.h"

void BriskoScrollRect::SelectSelf() {
    if (engine::EventSystem* es = engine::EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void BriskoScrollRect::OnBeginDrag(engine::PointerEventData& data) {
    SelectSelf();
    engine::ScrollRect::OnBeginDrag(data);
}

void BriskoScrollRect::OnPointerClick(engine::PointerEventData&) { SelectSelf(); }

void BriskoScrollRect::OnMove(engine::AxisEventData& data) {
    // From rest a move of 1 gives 0.1, and another before any decay gives 0.3. An opposite move
    // turns at once: 0.3 - 0.4 = -0.1.
    if (horizontal) xSpeed += data.moveVector.x * (std::fabs(xSpeed) + 0.1f);
    if (vertical) ySpeed += data.moveVector.y * (std::fabs(ySpeed) + 0.1f);
}

void BriskoScrollRect::Update() {
    const glm::vec2 now = normalizedPosition();
    const bool clamped = movementType == MovementType::Clamped;
    if (horizontal) {
        hPos = now.x + xSpeed * speedMultiplier;
        // Decays per frame, not per second. The steps add up to about the starting speed, so 0.1
        // glides a tenth of the range.
        xSpeed *= 0.9f;
        if (clamped) hPos = std::clamp(hPos, 0.0f, 1.0f);
        const float g = (Gamepad::GetAxis(Gamepad::Axis::D_PAD_X) * 0.75f + Gamepad::GetAxis(Gamepad::Axis::L_JOYSTICK_X)) *
                        JoystickSensitivity;
        if (std::fabs(g) > 0.01f) hPos += g;
    }
    if (vertical) {
        vPos = now.y + ySpeed * speedMultiplier;
        ySpeed *= 0.9f;
        if (clamped) vPos = std::clamp(vPos, 0.0f, 1.0f);
        const float g = (Gamepad::GetAxis(Gamepad::Axis::D_PAD_Y) * 0.75f + Gamepad::GetAxis(Gamepad::Axis::L_JOYSTICK_Y)) *
                        JoystickSensitivity;
        if (std::fabs(g) > 0.01f) vPos += g;
    }
    SetNormalizedPosition({hPos, vPos});
}
