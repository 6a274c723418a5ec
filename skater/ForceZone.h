#pragma once
// A trigger that pushes the rigid bodies inside it.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

/// Lists each rigid body whose collider (on the body's own object) enters the zone, and gives
/// every listed body `force`, turned by the zone's rotation, as a plain force in each physics
/// step. A body whose collider sits on a child object is not taken.
class ForceZone : public engine::Serializable<ForceZone> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Newtons, in the zone's own frame.
    glm::vec3 force{0.0f};
    std::vector<engine::Ref<engine::Rigidbody>> entities;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override { entities.clear(); }
    void FixedUpdate() override { ApplyForces(); }
    /// One physics step's push; derived zones may push differently.
    virtual void ApplyForces();
};
