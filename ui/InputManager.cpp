#include "ui/InputManager.h"

#include <algorithm>

#include "engine/input/Input.h"

void InputManager::Update() {
    turn = !blockTurn && engine::Input::HasAxis("Horizontal") ? std::clamp(engine::Input::GetAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;
    jump = !blockJump && engine::Input::HasAxis("Jump") && engine::Input::GetButton("Jump");
}
