#include "ui/InputManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace {

/// Whether the project's input settings name `axis` (headless set-ups may have none).
bool HasAxis(std::string_view axis) {
    const engine::InputSystem* input = engine::InputSystem::Current();
    return input && input->axes().Has(axis);
}

}  // namespace

void InputManager::Update() {
    turn = !blockTurn && HasAxis("Horizontal") ? std::clamp(engine::Input::GetAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;
    jump = !blockJump && HasAxis("Jump") && engine::Input::GetButton("Jump");
}
