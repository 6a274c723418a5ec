#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "skater/Powerup.h"
#include "world/ResetOnCopy.h"

namespace engine {
class SphereCollider;
}
class Repellable;

/// The repel power-up: its sphere collider on the "PowerupRepel" layer takes over the targets it
/// touches (`Repellable`), and while it runs it blasts every target it owns away from its centre
/// once per physics step.
class PowerupPush : public engine::Serializable<PowerupPush, Powerup> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Explosion force, as an acceleration (m/s²).
    float explosionForce = 5.0f;
    /// Kept for authoring; nothing reads it.
    float rotationTorque = 0.0f;
    float pedestrianUpModifier = 0.5f;
    float vehicleUpModifier = 0.3f;
    /// Kept for authoring; nothing reads it.
    float velocitySquaredMax = 2500.0f;

    /// The repel collider on its own object (found when created).
    [[nodiscard]] engine::SphereCollider* sphereCollider() const { return sphereCollider_->get(); }
    /// The targets this push owns.
    [[nodiscard]] const std::vector<engine::Ref<Repellable>>& items() const { return *items_; }
    void AddItem(Repellable& item);
    void RemoveItem(Repellable& item);

protected:
    void OnPowerupAwake() override;
    void FixedUpdate() override;

private:
    ResetOnCopy<engine::Ref<engine::SphereCollider>> sphereCollider_;
    ResetOnCopy<std::vector<engine::Ref<Repellable>>> items_;
};
