#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "skater/CrashEffect.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

/// The crash effect whose object is a ball: it grows around the ragdoll's pelvis, rolls on down
/// the street with the rider held inside (steered by the horizontal input) and shrinks away. It
/// lasts about `duration_` + 1 s: a second of growth, rolling until a second before the rolling
/// time is up, a second of shrinking.
class HamsterBall : public engine::Serializable<HamsterBall, CrashEffect> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static constexpr float WORLD_SCALE = 4.2f;
    /// m/s above which the ball's speed is cut back to the previous frame's.
    static constexpr float MAX_SPEED = 50.0f;

    float radius = 0.375f;      ///< ball radius at full size, in the ball's local units
    float scaleSpeed = 1.0f;    ///< growth and shrink rate of `scaleProgression`, per second
    float forwardForce = 0.0f;  ///< force along the street while rolling
    std::uint32_t groundMask = 0;  ///< ground for the scaling ray

    /// Phase: 1 growing, 0 rolling, −1 shrinking, −2 done.
    int scaleDirection = -2;
    float scaleProgression = 0.0f;  ///< 0 (no ball) to 1 (full ball)
    float ballDurationStartTime = 0.0f;
    float lastVelocity = 0.0f;
    int hamsterLayer = 0;
    int driverLayer = 0;

    engine::Ref<engine::Transform> pelvisRoot, leftLegXform, rightLegXform;
    engine::Ref<engine::Rigidbody> pelvisRB, ballRB;
    engine::Ref<engine::SphereCollider> ballCollider;
    std::vector<engine::Rigidbody*> ragdollLimbs;
    engine::RaycastHit groundHit;

    void SetupEffect() override;
    void UpdateEffect() override;
    void End() override;
    void CancelEffect() override;

    /// Moves `scaleProgression` towards `target`, lifts the pelvis clear of the ground and sizes
    /// the ball around it.
    void UpdateScale(float target);
    /// Holds the ragdoll inside the ball (on) or lets it go (off).
    void Restraints(bool on);

protected:
    void Awake() override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    void ClampSpike();
};
