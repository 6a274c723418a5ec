#pragma once
// Small value types shared by the physics world and its components.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A handle to an object the physics world owns. The generation makes a handle
/// to a removed object read as dead instead of reaching a reused slot.
template <class Tag>
struct PhysicsHandle {
    std::uint32_t index = 0;       ///< slot in the world's table
    std::uint32_t generation = 0;  ///< 0 never names a live object

    [[nodiscard]] bool IsNull() const { return generation == 0; }
    friend bool operator==(PhysicsHandle, PhysicsHandle) = default;
};

struct ColliderTag;
struct BodyTag;
struct JointTag;
struct WheelTag;
struct CharacterTag;
using ColliderId = PhysicsHandle<ColliderTag>;
using BodyId = PhysicsHandle<BodyTag>;
using JointId = PhysicsHandle<JointTag>;
using WheelId = PhysicsHandle<WheelTag>;
using CharacterId = PhysicsHandle<CharacterTag>;

/// A position and rotation in world space (or in a parent's space where said).
struct PhysicsPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,           ///< newtons, scaled by the step length and divided by the mass
    Acceleration,    ///< metres/s², scaled by the step length, mass ignored
    Impulse,         ///< newton-seconds, divided by the mass
    VelocityChange,  ///< metres/s added at once, mass ignored
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< follow the world's queriesHitTriggers switch (true by default)
    Ignore,     ///< never report triggers
    Collide,    ///< always report triggers
};

/// Which sides of a character capsule touched something during one Move.
enum CollisionFlags : std::uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

/// Axes a rigid body may not move or turn along (bit set).
enum RigidbodyConstraints : std::uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

/// One hit of a ray or shape cast, or of an overlap.
struct PhysicsHit {
    glm::vec3 point{0.0f};   ///< world point of the hit; zero for a cast that starts overlapping
    glm::vec3 normal{0.0f};  ///< world surface normal at the hit, pointing back at the query
    float distance = 0.0f;   ///< metres along the query direction; 0 for an initial overlap
    ColliderId collider;     ///< the collider hit
    BodyId body;             ///< the rigid body it is attached to, or null
};

}  // namespace engine
