#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/SphereCollider.h"
#include "skater/Powerup.h"

/// The coin magnet: while it runs its collector sphere (on the "PowerupCoinMagnet" layer) grows
/// to `powerupRadius`, and coins it touches fly to the rider.
class PowerupCoinMagnet : public engine::Serializable<PowerupCoinMagnet, Powerup> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::SphereCollider> collectionCollider;
    /// Metres while the magnet runs.
    float powerupRadius = 15;
    /// The collector's authored radius, taken when the component is created.
    float startRadius = 0;

protected:
    void Awake() override;
    void OnEnablePowerup() override { SetRadius(powerupRadius); }
    void OnDisablePowerup() override { SetRadius(startRadius); }

private:
    void SetRadius(float r) {
        if (collectionCollider) collectionCollider->SetRadius(r);
    }
};
