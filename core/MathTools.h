#pragma once

#include <glm/vec3.hpp>

/// Small vector and number operations shared by the skater, its effects and the traffic.
class MathTools {
public:
    MathTools() = delete;
    /// Degrees from a to b around the axis n: atan2(n · (a × b), a · b) in degrees; positive
    /// when a × b points along n.
    [[nodiscard]] static float AngleSigned(glm::vec3 a, glm::vec3 b, glm::vec3 n);
    /// Whichever of a and b has the larger magnitude; b when the magnitudes are equal.
    [[nodiscard]] static float AbsMax(float a, float b);
    /// Three independent engine random values in [0, 1], normalised: a unit vector in the
    /// positive octant. Not replayable (the engine's unseeded generator).
    [[nodiscard]] static glm::vec3 RandomVector3();
};
