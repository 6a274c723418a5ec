#include "ui/InputManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/resources/Fields.h"

void InputManager::VisitFields(engine::FieldVisitor& v) {
    (void)v;
}

void InputManager::Awake() {
    Instance = this;
}

void InputManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void InputManager::Update() {
    turn = blockTurn ? 0.0f : std::clamp(engine::Input::GetAxis("Horizontal"), -1.0f, 1.0f);
    jump = !blockJump && engine::Input::GetButton("Jump");
}
