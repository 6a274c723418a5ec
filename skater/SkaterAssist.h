#pragma once
// A trigger volume that steers the player's skater along its own forward while he is inside.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

/// Sets a direction assist (the forward of `directionAssist`) while the player's skater's own
/// collider is inside; the first zone entered holds the assist until the skater leaves it.
class SkaterAssist final : public engine::Serializable<SkaterAssist> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> directionAssist;  ///< own transform unless set
    float strength = 1.0f;                           ///< 0..1

protected:
    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::vector<engine::Ref<engine::Collider>> skaterColliders_;
};
