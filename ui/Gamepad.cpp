#include "ui/Gamepad.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"

void Gamepad::Create() {
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<Gamepad>();
}

bool Gamepad::GetButtonDown(Button button) {
    (void)button;
    return false;
}
