/*
 * Answers static input queries by passing them to the current InputSystem: keys, pointer and
 * touches come from its state, named axes and buttons from its axes. Nothing is stored here, and
 * each call looks the system up again, so it may come and go between calls. Without one, the
 * queries give false, zero or an empty list, except GetTouch, which throws.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// Null when no system exists, which callers must test before use. The pointer is fetched anew for
// each query and not kept.
const InputState* State() {
    const InputSystem* s = InputSystem::Current();
    return s ? &s->state() : nullptr;
}
} // namespace

bool Input::GetKey(KeyCode key) { return State() && State()->KeyHeld(key); }
bool Input::GetKeyDown(KeyCode key) { return State() && State()->KeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State() && State()->KeyUp(key); }
bool Input::anyKey() { return State() && State()->anyKey(); }
bool Input::anyKeyDown() { return State() && State()->anyKeyDown(); }

// The range is tested before the number is turned into a key code, so a button outside 0 to 6
// reads as not held instead of reaching MouseButton.
bool Input::GetMouseButton(int button) { return button >= 0 && button <= 6 && GetKey(MouseButton(button)); }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 6 && GetKeyDown(MouseButton(button)); }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 6 && GetKeyUp(MouseButton(button)); }
glm::vec2 Input::mousePosition() { return State() ? State()->mousePosition() : glm::vec2(0.0f); }
glm::vec2 Input::mouseScrollDelta() { return State() ? State()->mouseScrollDelta() : glm::vec2(0.0f); }
bool Input::mousePresent() { return InputSystem::Current() && InputSystem::Current()->mousePresent(); }

int Input::touchCount() { return State() ? static_cast<int>(State()->touches().size()) : 0; }

Touch Input::GetTouch(int index) {
    // Negative values are refused before the cast to an unsigned index below. Without a system the
    // count is 0, so any index throws and State() is not null at the return.
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " is out of range (" +
                                std::to_string(touchCount()) + " touches)");
    return State()->touches()[static_cast<std::size_t>(index)];
}

bool Input::touchSupported() { return InputSystem::Current() && InputSystem::Current()->touchSupported(); }

bool Input::HasAxis(std::string_view name) {
    return InputSystem::Current() && InputSystem::Current()->axes().Has(name);
}

// The name is looked up only while a system exists; without one, even an unknown name gives 0 and
// does not throw.
float Input::GetAxis(std::string_view name) {
    return InputSystem::Current() ? InputSystem::Current()->axes().GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    return InputSystem::Current() ? InputSystem::Current()->axes().GetAxisRaw(name) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
    return InputSystem::Current() && InputSystem::Current()->axes().GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
    return InputSystem::Current() && InputSystem::Current()->axes().GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    return InputSystem::Current() && InputSystem::Current()->axes().GetButtonUp(name);
}

std::vector<std::string> Input::GetJoystickNames() {
    std::vector<std::string> names;
    // Names are added in slot order, so a position in the result matches the slot.
    if (State())
        for (const auto& j : State()->joysticks()) names.push_back(j.name);
    return names;
}

} // namespace engine
