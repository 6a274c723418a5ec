#pragma once
// A loose street object that sticks to the rider for a few seconds.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "skater/AttachPoint.h"
#include "skater/RiderAnimation.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

/// A physics object that either snaps onto a rider's attach point of its type (`useAttachPoint`)
/// or sticks to whatever part of the skater it hits. While attached it switches a rider
/// animation on; after `minAttachTime` to `maxAttachTime` seconds, or when the rider grinds or
/// crashes, it is thrown off with the skater's velocity and later goes back under its old parent.
/// An ejected attachable ignores further ejects until it is despawned.
class SkaterAttachable : public engine::Serializable<SkaterAttachable> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Seconds from a timed eject to the return to the earlier parent.
    static constexpr float DESPAWN_TIME = 3.0f;
    /// Seconds after an eject without collisions.
    static constexpr float EJECT_NO_COLLISION_TIME = 0.5f;

    bool useAttachPoint = false;
    float minAttachTime = 5.0f;
    float maxAttachTime = 10.0f;
    /// Extra eject velocity (m/s) in the object's own frame.
    glm::vec3 relativeEjectVelocity{0.0f};
    RiderAnimation animationType = RiderAnimation::None;
    AttachPoint::AttachPointType type = AttachPoint::AttachPointType::Hat;

    engine::Ref<engine::Rigidbody> rb;
    std::uint32_t skaterLayer = 0;       ///< "Skater" and "Rider"
    std::uint32_t attachPointLayer = 0;  ///< "SkaterAttach"
    engine::Ref<AttachPoint> attachPoint;
    engine::Ref<engine::Transform> previousParent;
    glm::vec3 attractVelocity{0.0f};
    bool isAttached = false;
    bool isEjected = false;
    float attachTimeRemaining = 0.0f;

    /// Attached: the timer starts and the rider animation goes on.
    void Attach();
    /// Thrown off at `velocity` (m/s); back under the earlier parent after 0.5 s, or after
    /// `despawnTime` when that is above 0. Ignored while ejected.
    void Eject(glm::vec3 velocity, float despawnTime);
    /// Back to free (nothing unless attached): the body simulated, under the earlier parent.
    void Despawn();
    /// Kinematic, no collisions, no interpolation.
    void DisableRigidBody();
    /// Simulated, collisions as asked, interpolated.
    void EnableRigidBody(bool includeCollision);

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine EjectRoutine(glm::vec3 velocity, float despawnTime);
    void PullIn(AttachPoint& point);
};
