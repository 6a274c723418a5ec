#pragma once
// One physics scene over Bullet: colliders, rigid bodies, joints, wheels,
// character capsules, queries and contact reports.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/ContactEvent.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Receives the contact reports of a step, after the step is complete.
class ContactListener {
public:
    virtual ~ContactListener() = default;
    /// One call per touching pair per step (enter, stay) and one when it stops (exit).
    /// The world may be changed from here.
    virtual void OnContact(const ContactEvent& event) = 0;
};

/// What one character move did.
struct CharacterMoveResult {
    glm::vec3 position{0.0f};             ///< the object's new world position
    std::uint32_t flags = CollisionNone;  ///< CollisionFlags bits of this move
    std::span<const CharacterHit> hits;   ///< every contact of the move; valid until the next move
};

/// A deterministic Bullet world. The same calls in the same order give the same
/// results bit for bit: it is created fresh, sorts its overlapping pairs, never
/// randomises the solver and applies forces inside Step. No call may change the
/// world while it steps (they throw std::logic_error); contact reports are
/// delivered after the step, when changes are allowed again.
class PhysicsWorld {
public:
    explicit PhysicsWorld(PhysicsLayers layers = PhysicsLayers());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World -------------------------------------------------------------
    /// Advances the simulation by one step of `dt` seconds (the game uses 1/30),
    /// then reports contacts to the listener.
    void Step(float dt);
    void SetContactListener(ContactListener* listener);
    [[nodiscard]] const PhysicsLayers& Layers() const;
    /// Switches collision between two layers; existing contacts of those layers end.
    void SetLayerCollision(int a, int b, bool collides);
    [[nodiscard]] glm::vec3 Gravity() const;
    void SetGravity(glm::vec3 gravity);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers.
    bool queriesHitTriggers = true;

    // --- Colliders ---------------------------------------------------------
    /// Throws std::invalid_argument for a dead body or a bad shape.
    [[nodiscard]] ColliderId CreateCollider(const ColliderSettings& settings);
    /// Removing a character's capsule removes the character.
    void RemoveCollider(ColliderId id);
    [[nodiscard]] bool IsAlive(ColliderId id) const;
    void SetColliderEnabled(ColliderId id, bool enabled);
    [[nodiscard]] bool IsColliderEnabled(ColliderId id) const;
    void SetColliderTrigger(ColliderId id, bool isTrigger);
    [[nodiscard]] bool IsTrigger(ColliderId id) const;
    void SetColliderLayer(ColliderId id, int layer);
    [[nodiscard]] int ColliderLayer(ColliderId id) const;
    /// World pose for a static collider; pose in the body object's frame when attached.
    void SetColliderPose(ColliderId id, const PhysicsPose& pose);
    void SetColliderShape(ColliderId id, const ShapeDesc& shape);
    [[nodiscard]] const ShapeDesc& ColliderShape(ColliderId id) const;
    /// World-space bounding box (min, max).
    [[nodiscard]] std::pair<glm::vec3, glm::vec3> ColliderBounds(ColliderId id) const;
    [[nodiscard]] BodyId ColliderBody(ColliderId id) const;
    [[nodiscard]] std::uintptr_t ColliderUser(ColliderId id) const;
    /// Stops (or restarts) contacts between two colliders; queries still see both.
    void IgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);
    [[nodiscard]] bool IsIgnoringCollision(ColliderId a, ColliderId b) const;

    // --- Rigid bodies ------------------------------------------------------
    [[nodiscard]] BodyId CreateBody(const BodySettings& settings);
    /// Removes the body, its attached colliders and its joints and wheels.
    void RemoveBody(BodyId id);
    [[nodiscard]] bool IsAlive(BodyId id) const;
    /// World pose of the body's object (not of its centre of mass).
    [[nodiscard]] PhysicsPose BodyPose(BodyId id) const;
    /// Pose between the last two steps, `alpha` 0 (previous) .. 1 (latest).
    [[nodiscard]] PhysicsPose InterpolatedPose(BodyId id, float alpha) const;
    /// Moves the body at once (a teleport; no velocity is implied).
    void SetBodyPose(BodyId id, const PhysicsPose& pose);
    /// Kinematic bodies: reach this pose at the end of the next step, pushing what is in the way.
    void MoveBodyPosition(BodyId id, glm::vec3 position);
    void MoveBodyRotation(BodyId id, glm::quat rotation);
    [[nodiscard]] glm::vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, glm::vec3 velocity);
    [[nodiscard]] glm::vec3 AngularVelocity(BodyId id) const;  ///< radians/s, world axes
    void SetAngularVelocity(BodyId id, glm::vec3 velocity);
    /// Forces are gathered and applied in the next Step, in the order given.
    void AddForce(BodyId id, glm::vec3 force, ForceMode mode);
    void AddTorque(BodyId id, glm::vec3 torque, ForceMode mode);
    void AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 position, ForceMode mode);
    /// A push away from `position`, falling off linearly to nothing at `radius`
    /// (radius 0: no fall-off); `upwardsModifier` lowers the centre by that much.
    void AddExplosionForce(BodyId id, float force, glm::vec3 position, float radius, float upwardsModifier,
                           ForceMode mode);
    void SetKinematic(BodyId id, bool kinematic);
    [[nodiscard]] bool IsKinematic(BodyId id) const;
    void SetUseGravity(BodyId id, bool useGravity);
    void SetMass(BodyId id, float mass);
    void SetDrag(BodyId id, float drag, float angularDrag);
    void SetMaxAngularVelocity(BodyId id, float radiansPerSecond);
    /// Centre of mass in the object's frame; empty restores the automatic centre.
    void SetCenterOfMass(BodyId id, std::optional<glm::vec3> local);
    [[nodiscard]] glm::vec3 CenterOfMass(BodyId id) const;  ///< in the object's frame
    void SetConstraints(BodyId id, std::uint32_t constraints);
    void SetDetectCollisions(BodyId id, bool detect);
    void SetBodyLayer(BodyId id, int layer);
    void Sleep(BodyId id);
    void WakeUp(BodyId id);
    [[nodiscard]] bool IsSleeping(BodyId id) const;
    [[nodiscard]] const BodySettings& Body(BodyId id) const;

    // --- Joints ------------------------------------------------------------
    [[nodiscard]] JointId CreateJoint(const JointSettings& settings);
    void RemoveJoint(JointId id);
    /// False once the joint broke under its break force (or was removed).
    [[nodiscard]] bool IsJointIntact(JointId id) const;

    // --- Wheels ------------------------------------------------------------
    struct WheelState {
        bool isGrounded = false;
        PhysicsHit hit;                ///< the ground under the wheel, when grounded
        float rpm = 0.0f;              ///< revolutions per minute
        float compression = 0.0f;      ///< 0 fully extended .. 1 fully compressed
        PhysicsPose pose;              ///< world pose of the wheel's centre, spin included
    };
    [[nodiscard]] WheelId CreateWheel(const WheelSettings& settings);
    void RemoveWheel(WheelId id);
    /// Torques in N·m; steer in degrees, positive to the right about the body's up.
    void SetWheelDrive(WheelId id, float motorTorque, float brakeTorque, float steerAngle);
    void SetWheelStiffness(WheelId id, float forward, float sideways);
    void SetWheelEnabled(WheelId id, bool enabled);
    [[nodiscard]] WheelState Wheel(WheelId id) const;

    // --- Characters --------------------------------------------------------
    [[nodiscard]] CharacterId CreateCharacter(const CharacterSettings& settings, glm::vec3 position,
                                              glm::quat rotation = glm::quat(1, 0, 0, 0));
    void RemoveCharacter(CharacterId id);
    /// The collider that stands for the capsule in contacts and queries.
    [[nodiscard]] ColliderId CharacterCollider(CharacterId id) const;
    void SetCharacterShape(CharacterId id, glm::vec3 center, float height, float radius);
    [[nodiscard]] const CharacterSettings& Character(CharacterId id) const;
    /// Places the capsule where its object now is (after a teleport).
    void SetCharacterPose(CharacterId id, glm::vec3 position, glm::quat rotation);
    /// Moves the capsule from its object's `position` by `displacement` with
    /// collide-and-slide: steps onto ledges up to the step offset, slides along
    /// ground up to the slope limit and treats steeper faces as walls. A disabled
    /// character moves freely and reports nothing.
    CharacterMoveResult MoveCharacter(CharacterId id, glm::vec3 position, glm::quat rotation,
                                      glm::vec3 displacement);

    // --- Queries (never change the world) ----------------------------------
    /// Nearest hit along the ray within `maxDistance`, or nothing.
    [[nodiscard]] std::optional<PhysicsHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                    std::uint32_t mask,
                                                    QueryTriggerInteraction triggers) const;
    /// Every collider the ray hits, nearest first, into `out`; returns how many
    /// were written (at most out.size(); the nearest are kept).
    int RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                   QueryTriggerInteraction triggers, std::span<PhysicsHit> out) const;
    /// A capsule with end centres p1, p2 swept along `direction`; every collider
    /// hit, nearest first. Colliders already overlapping at the start report
    /// distance 0, point zero and the normal opposite to the direction.
    int CapsuleCastAll(glm::vec3 p1, glm::vec3 p2, float radius, glm::vec3 direction, float maxDistance,
                       std::uint32_t mask, QueryTriggerInteraction triggers, std::span<PhysicsHit> out) const;
    /// A sphere swept like CapsuleCastAll.
    int SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                      QueryTriggerInteraction triggers, std::span<PhysicsHit> out) const;
    /// Colliders touching the sphere, in creation order, into `out`.
    int OverlapSphere(glm::vec3 center, float radius, std::uint32_t mask, QueryTriggerInteraction triggers,
                      std::span<ColliderId> out) const;

    /// The Bullet side; opaque outside the physics folder.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
