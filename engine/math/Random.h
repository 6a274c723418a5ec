#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

/// The engine's own random numbers: one shared generator seeded from the clock at
/// start, safe to call from any thread. Not for anything that must replay (that
/// generator is game code); InitState makes it repeatable for tests.
class Random {
public:
    Random() = delete;

    /// Re-seeds the shared generator: the same seed gives the same sequence.
    static void InitState(std::uint32_t seed);

    /// An int in [min, max) (max exclusive); min when max == min; in (max, min] when max < min.
    static int Range(int min, int max);
    /// A float in [min, max] (both inclusive); the bounds may be in either order.
    static float Range(float min, float max);
    /// A float in [0, 1] (both inclusive).
    static float value();

    /// A point inside or on the unit sphere, uniform by volume.
    static glm::vec3 insideUnitSphere();
    /// A point on the unit sphere, uniform by area.
    static glm::vec3 onUnitSphere();
    /// A point inside or on the unit circle, uniform by area.
    static glm::vec2 insideUnitCircle();
    /// A uniformly distributed unit rotation.
    static glm::quat rotation();
};

}  // namespace engine
