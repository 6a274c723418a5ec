#pragma once
// A push on a prop's rigid body, fired by an event bound in the template.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Rigidbody;
}

/// `ApplyForce` wakes a kinematic body and gives it `force` (in its own frame with
/// `useRelativeForce`) with `mode`; a one-shot affector fires once per activation. On a prop
/// with a `SectionRigidBody` it fires at the prop's counted hits.
class ForceAffector : public engine::Serializable<ForceAffector> {
public:
    void VisitFields(engine::FieldVisitor& v);

    glm::vec3 force{0.0f};
    bool useRelativeForce = false;
    engine::ForceMode mode = engine::ForceMode::Impulse;
    bool isOneShot = true;
    bool hasFired = false;
    engine::Ref<engine::Rigidbody> rb;

    void ApplyForce();

protected:
    void Awake() override;
    void OnDisable() override { hasFired = false; }
};
