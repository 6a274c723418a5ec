#pragma once
// What the physics world reports about touching colliders.

#include <span>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// One point where two colliders touch.
struct ContactPointData {
    glm::vec3 point{0.0f};   ///< world point midway between the two surfaces
    glm::vec3 normal{0.0f};  ///< world normal, pointing from collider b toward collider a
    float separation = 0.0f; ///< metres; negative when the two overlap
};

/// The state of one pair of colliders in one step.
struct ContactEvent {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    bool isTrigger = false;  ///< at least one of the two is a trigger
    ColliderId a, b;         ///< a has the lower slot
    BodyId bodyA, bodyB;     ///< their rigid bodies, or null
    /// Velocity of b's body minus a's at the start of the step (m/s); zero for triggers.
    glm::vec3 relativeVelocity{0.0f};
    std::span<const ContactPointData> points;  ///< empty for triggers and exits
};

/// One contact of a character move.
struct CharacterHit {
    glm::vec3 point{0.0f};   ///< world point on the collider touched
    glm::vec3 normal{0.0f};  ///< world surface normal there, pointing at the capsule
    ColliderId collider;
    BodyId body;
    glm::vec3 moveDirection{0.0f};  ///< direction of the pass that touched
    float moveLength = 0.0f;        ///< metres that pass still had to go
};

}  // namespace engine
