#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// Where a touch is in its life. A touch that began is reported `Began` for exactly one frame;
/// one that ended or was cancelled is reported `Ended`/`Canceled` for one frame and then gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// What made a touch: a finger on the screen, a remote touch pad, a pen.
enum class TouchType { Direct, Indirect, Stylus };

/// One touch of this frame. Positions are screen pixels from the bottom-left corner, y up.
struct Touch {
    /// Stable for the touch's life; the lowest id not in use when it began (the mouse finger too).
    int fingerId = 0;
    glm::vec2 position{0.0f};
    /// Movement since the previous frame, pixels.
    glm::vec2 deltaPosition{0.0f};
    /// Unscaled seconds since the touch last changed.
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
};

} // namespace engine
