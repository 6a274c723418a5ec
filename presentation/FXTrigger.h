#pragma once

#include <memory>

#include "engine/resources/Serializable.h"
#include "presentation/SoundEffect.h"

class ParticleFX;

/// Plays an effect (and a sound) when something enters or leaves its trigger or collides with
/// its collider. Collision effects and sounds are rate-limited; trigger effects are not.
class FXTrigger : public engine::Serializable<FXTrigger> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::shared_ptr<ParticleFX> enter;
    std::shared_ptr<ParticleFX> exit;
    std::shared_ptr<ParticleFX> collide;
    SoundType sound = SoundType::None;
    /// Minimum seconds between two collision effects, and between two sounds.
    float maxFXRate = 0.25f;
    float maxSoundRate = 0.25f;
    /// Game times before which no collision effect / no sound plays.
    float nextFX = 0;
    float nextSound = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void TriggerFX(const ParticleFX& fx, engine::Collider& other, bool zeroToForward);
    void PlaySound(engine::Transform& at);
};
