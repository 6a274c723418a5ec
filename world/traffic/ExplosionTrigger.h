#pragma once
// The switch of a prop's burst: shows its effect objects, hides its mesh and stills its body.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

/// When enabled the `FX` objects are hidden; `Explode` shows them, hides `meshToHide`, makes the
/// rigid body among its parents animated without collisions and, on a vehicle, switches the
/// vehicle's colliders ("Collision") off. A `SectionRigidBody` on the same object explodes it at
/// the prop's counted hits.
class ExplosionTrigger : public engine::Serializable<ExplosionTrigger> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::vector<engine::Ref<engine::GameObject>> meshToHide;
    std::vector<engine::Ref<engine::GameObject>> FX;

    void Explode();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    ResetOnCopy<engine::Ref<engine::Rigidbody>> rbody_;
};
