#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

/// Where input comes from: the window's devices, or a script of timed inputs.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events of the frame that is starting. `frame` is `Time::frameCount()` (1 in the
    /// first frame), `time` the unscaled seconds since start.
    virtual void Poll(std::vector<InputEvent>& out, int frame, double time) = 0;
};

} // namespace engine
