#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/CrashEffect.h"
#include "skater/CurveKeys.h"

namespace engine {
class AudioSource;
class LensFlare;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

/// The crash effect that straps a thrust to the rider's back (the middle spine): it lifts him to
/// about `maxHeight`, draws him back over the street and carries him forward, scaled by
/// `thrustCurve` over the progress. It ends on the first frame at which the progress reaches 1.
class RocketPack : public engine::Serializable<RocketPack, CrashEffect> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float rocketForce = 0.0f;             ///< acceleration (m/s²) of full thrust
    float ascendInfluence = 0.0f;         ///< weight of the climb
    float centerOnTrackInfluence = 0.0f;  ///< weight of the pull back over the street
    float progressForwardInfluence = 0.0f;///< weight of the forward push
    CurveKeys thrustCurve;                ///< thrust scale over the progress
    float maxSpeed = 40.0f;               ///< m/s the back is held to
    float maxHeight = 7.0f;               ///< metres from which the climb turns into a push down

    std::vector<engine::ParticleSystem*> emitters;
    std::vector<engine::LensFlare*> flares;
    engine::Ref<engine::Rigidbody> backRB;
    engine::Ref<engine::AudioSource> sound;

    void SetupEffect() override;
    void UpdateEffect() override;
    void End() override;
    void CancelEffect() override { End(); }

protected:
    void Awake() override;
};
