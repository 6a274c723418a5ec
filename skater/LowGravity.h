#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/resources/Serializable.h"
#include "skater/CrashEffect.h"
#include "skater/CurveKeys.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

/// The crash effect in which the ragdoll floats: every limb is lifted towards `maxHeight` above
/// the ground, pushed forward and drawn back over the street, all scaled by `liftCurve` over the
/// progress. It ends on the first frame at which the progress reaches 1.
class LowGravity : public engine::Serializable<LowGravity, CrashEffect> {
public:
    void VisitFields(engine::FieldVisitor& v);

    CurveKeys liftCurve;          ///< force scale over the progress
    float liftForce = 0.0f;       ///< upward acceleration (m/s²) on the ground
    float maxHeight = 1.0f;       ///< metres at which the lift is gone
    float heightDampTime = 0.1f;  ///< smoothing time (s) of the measured height
    float pushForce = 3.0f;       ///< forward acceleration (m/s²)
    float centerForce = 1.0f;     ///< acceleration (m/s²) back over the street

    /// The smoothed height above the ground and its rate; kept between activations.
    float heightValue = 0.0f;
    float heightVelocity = 0.0f;
    /// Every rigid body of the rider, collected at each activation.
    std::vector<engine::Rigidbody*> ragdollLimbs;
    engine::Ref<engine::AudioSource> source;
    engine::RaycastHit hit;

    void SetupEffect() override;
    void UpdateEffect() override;
    void End() override;
    void CancelEffect() override { End(); }

protected:
    void Awake() override;
};
