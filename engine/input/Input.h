#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

/// This frame's input, read anywhere on the main thread. It reads the living `InputSystem`;
/// without one every key is up, every axis 0 and there are no touches. Positions are screen
/// pixels from the bottom-left corner, y up. "Down" and "up" are true in exactly the frame the
/// key or button changed.
class Input {
public:
    Input() = delete;

    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    /// Any key, mouse button or joystick button held / pressed this frame.
    [[nodiscard]] static bool anyKey();
    [[nodiscard]] static bool anyKeyDown();

    /// Buttons 0 (primary), 1 (secondary), 2 (middle).
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    [[nodiscard]] static glm::vec2 mousePosition();
    /// Wheel steps this frame; y positive away from the user.
    [[nodiscard]] static glm::vec2 mouseScrollDelta();
    [[nodiscard]] static bool mousePresent();

    /// Touches of this frame in the order they began; the mouse's primary button makes one.
    [[nodiscard]] static int touchCount();
    /// Throws std::out_of_range unless 0 <= index < touchCount().
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static bool touchSupported();

    /// Whether the input settings name `name` (false while no input system exists).
    [[nodiscard]] static bool HasAxis(std::string_view name);
    /// Named axes and virtual buttons of the input settings. Throw std::invalid_argument for a
    /// name the settings lack (while an input system exists).
    [[nodiscard]] static float GetAxis(std::string_view name);
    [[nodiscard]] static float GetAxisRaw(std::string_view name);
    [[nodiscard]] static bool GetButton(std::string_view name);
    [[nodiscard]] static bool GetButtonDown(std::string_view name);
    [[nodiscard]] static bool GetButtonUp(std::string_view name);

    /// One name per joystick slot; a slot whose device was removed reads as an empty name.
    [[nodiscard]] static std::vector<std::string> GetJoystickNames();
};

} // namespace engine
