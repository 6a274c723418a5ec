#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

/// One change of an input device, as the input sources report it. Positions are screen pixels
/// from the bottom-left corner, y up.
struct InputEvent {
    enum class Type {
        KeyDown, KeyUp,                     ///< key
        MouseMove,                          ///< position
        MouseButtonDown, MouseButtonUp,     ///< index 0-6
        Scroll,                             ///< position holds the wheel's (x, y) steps
        TouchBegin, TouchMove, TouchEnd, TouchCancel, ///< id (the source's), position, touchType
        JoystickAdded,                      ///< id = instance id, name
        JoystickRemoved,                    ///< id = instance id
        JoystickButtonDown, JoystickButtonUp, ///< id = instance id, index 0-19
        JoystickAxis,                       ///< id = instance id, index (axis number), value in [-1, 1]
    };

    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    std::int64_t id = 0;
    int index = 0;
    float value = 0.0f;
    glm::vec2 position{0.0f};
    TouchType touchType = TouchType::Direct;
    std::string name;
};

} // namespace engine
