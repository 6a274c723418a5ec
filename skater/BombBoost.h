#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "skater/CrashEffect.h"

namespace engine {
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine

/// The crash effect that drops a bomb on the ragdoll once it rests: the fuse burns for
/// `duration_`, then the blast throws the rider along `forceDirection` and hits what lies within
/// `radius`. A ghost's bomb drops at once and throws nobody. The effect records its own
/// activation when the bomb drops.
class ParticleFX;

class BombBoost : public engine::Serializable<BombBoost, CrashEffect> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float force = 0.0f;               ///< m/s given to the rider's middle spine
    float radius = 5.0f;              ///< metres of the blast
    float propExplosionForce = 0.0f;  ///< scale of the push on props and pedestrians
    std::uint32_t forceMask = 0;      ///< layers the blast reaches
    /// Pooled effects played at the blast; none: no effect.
    std::shared_ptr<ParticleFX> debris;
    std::shared_ptr<ParticleFX> explosion;
    glm::vec3 forceDirection{0.0f, 0.6f, 1.0f};
    /// Where the bomb appears relative to the middle spine (metres: 3 up, 1.5 back).
    glm::vec3 dropOffset{0.0f, 3.0f, -1.5f};

    engine::Ref<engine::GameObject> bomb;
    engine::Ref<engine::GameObject> fuseFX;
    engine::Ref<engine::AudioSource> sound;
    bool firing = false;

    void SetupEffect() override {}
    void UpdateEffect() override {}
    void End() override;
    void CancelEffect() override;

    /// Drops the bomb over the rider and lights the fuse; ignored while one burns.
    void Drop();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Fuse();
    void Explode();
    int restedHandler_ = 0;
};
