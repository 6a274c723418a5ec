#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Rigidbody;
}

/// Switches rigid bodies between animated and simulated (ragdolls, passengers, effects).
class PhysicsTools {
public:
    PhysicsTools() = delete;
    /// In this order: interpolation on (interpolate) or off, collision detection and the body's
    /// collider (the first on its object) on or off (collision), the velocity (m/s), kinematic.
    static void SetLimbState(engine::Rigidbody& limb, bool kinematic, glm::vec3 velocity, bool collision,
                             bool interpolate);
    /// The same for every limb in order; null entries are skipped.
    static void SetLimbState(const std::vector<engine::Rigidbody*>& limbs, bool kinematic, glm::vec3 velocity,
                             bool collision, bool interpolate);
};
