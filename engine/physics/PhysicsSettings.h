#pragma once
// Settings structs that build the live objects of a PhysicsWorld.

#include <cstdint>
#include <optional>

#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// A collider: static when `body` is null, else part of that body.
struct ColliderSettings {
    ShapeDesc shape;
    /// World pose of a static collider; pose in the body object's frame for an attached one.
    PhysicsPose pose;
    BodyId body;               ///< the rigid body it belongs to, or null for a static collider
    int layer = 0;             ///< 0..31
    bool isTrigger = false;    ///< reports overlaps and never pushes
    bool enabled = true;
    float friction = 0.6f;     ///< Coulomb coefficient
    float bounciness = 0.0f;   ///< restitution 0..1
    std::uintptr_t user = 0;   ///< opaque value for the owner (the component)
};

/// A rigid body. Its colliders are added afterwards with ColliderSettings::body.
struct BodySettings {
    PhysicsPose pose;                 ///< world pose of the body's object
    float mass = 1.0f;                ///< kilograms, above 0
    float drag = 0.0f;                ///< linear drag, 1/s
    float angularDrag = 0.05f;        ///< angular drag, 1/s
    float maxAngularVelocity = 7.0f;  ///< radians/s
    bool useGravity = true;
    bool isKinematic = false;         ///< moved only by its owner; pushes dynamic bodies
    bool detectCollisions = true;
    std::optional<glm::vec3> centerOfMass;  ///< in the object's frame; empty: volume centre of the colliders
    std::uint32_t constraints = ConstraintsNone;  ///< RigidbodyConstraints bits
    int layer = 0;                    ///< layer of the body's object (decides its contacts)
    std::uintptr_t user = 0;
};

/// A character capsule that moves only through MoveCharacter. Its axis is
/// always world up, whatever the object's rotation.
struct CharacterSettings {
    glm::vec3 center{0.0f};      ///< capsule centre in the object's frame, metres
    float height = 2.0f;         ///< metres, tip to tip
    float radius = 0.5f;         ///< metres
    float skinWidth = 0.08f;     ///< metres kept between the capsule and what it touches
    float slopeLimit = 45.0f;    ///< degrees; steeper ground is a wall
    float stepOffset = 0.3f;     ///< metres; ledges up to this height are stepped onto
    float minMoveDistance = 0.001f;  ///< metres; shorter moves do nothing
    int layer = 0;
    bool enabled = true;
    std::uintptr_t user = 0;
};

/// A joint between a body and another body or the world.
struct JointSettings {
    enum class Type {
        Hinge,      ///< turns about `axis`, optionally between limits
        Character,  ///< ball joint with twist about `axis` and a swing cone
    };
    Type type = Type::Hinge;
    BodyId body;                       ///< the body that carries the joint
    BodyId connectedBody;              ///< the other body, or null for the world
    glm::vec3 anchor{0.0f};            ///< in `body`'s object frame, metres
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  ///< hinge or twist axis in `body`'s object frame
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  ///< Character: the first swing axis
    bool useLimits = false;            ///< Hinge: clamp to [minAngle, maxAngle]
    float minAngle = 0.0f, maxAngle = 0.0f;  ///< degrees (Hinge; Character twist)
    float swing1Limit = 30.0f, swing2Limit = 30.0f;  ///< degrees (Character)
    float breakForce = 0.0f;           ///< newtons; 0 never breaks
    bool enableCollision = false;      ///< whether the two joined bodies collide
};

/// A wheel of a vehicle body: a ray-cast suspension with a simple tyre.
struct WheelSettings {
    BodyId body;                        ///< the vehicle body
    glm::vec3 position{0.0f};           ///< top of the suspension in the body object's frame
    float radius = 0.5f;                ///< metres
    float suspensionDistance = 0.3f;    ///< metres of travel below `position`
    float spring = 35000.0f;            ///< N/m
    float damper = 4500.0f;             ///< N·s/m
    float targetPosition = 0.5f;        ///< where the spring starts to push: 0 fully extended .. 1 fully compressed
    float mass = 20.0f;                 ///< kg, for the wheel's spin
    float forwardStiffness = 1.0f;      ///< scales the longitudinal grip
    float sidewaysStiffness = 1.0f;     ///< scales the lateral grip
    float friction = 1.0f;              ///< tyre friction coefficient
    std::uint32_t mask = 0xffffffffu;   ///< layers the wheel rolls on (the body's matrix row applies too)
    std::uintptr_t user = 0;
};

}  // namespace engine
