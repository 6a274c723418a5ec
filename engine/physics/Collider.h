#pragma once
// Base of the collider components.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class FieldVisitor;

class Rigidbody;
class PhysicsScene;

/// A collision shape on an object. It belongs to the nearest Rigidbody among its
/// object and parents, or is static without one. Its layer is its object's layer,
/// picked up at the next physics step after a change.
class Collider : public Behaviour {
public:
    /// The fields content files set, for the derived types' lists.
    void VisitFields(FieldVisitor& v);
    Collider() = default;
    /// Copies the authored fields; the copy joins the world when it is enabled.
    Collider(const Collider& other);
    ~Collider() override;

    /// A trigger reports OnTrigger* and never pushes.
    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    [[nodiscard]] float friction() const { return friction_; }
    [[nodiscard]] float bounciness() const { return bounciness_; }
    /// Surface material; applies from the next time the collider joins the world.
    void SetMaterial(float friction, float bounciness);

    /// The rigid body it moves with, or null.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return attached_.get(); }
    /// World-space box around the collider (min, max); zero-sized at the origin while inactive.
    [[nodiscard]] std::pair<glm::vec3, glm::vec3> bounds() const;
    /// Its handle in the physics world; null while inactive.
    [[nodiscard]] ColliderId physicsId() const { return id_; }

    // --- for the physics layer ---
    /// (Re)creates the world object from the current fields and hierarchy.
    virtual void Bind();
    /// Removes the world object.
    virtual void Unbind();
    /// Pushes transform and layer changes to the world; run before each step.
    virtual void SyncToWorld();

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The shape, scaled by the object's scale.
    [[nodiscard]] virtual ShapeDesc Shape() const = 0;
    /// Local centre of the shape in the object's frame.
    [[nodiscard]] virtual glm::vec3 Center() const { return glm::vec3(0.0f); }
    /// Applies a changed shape to the world.
    void ShapeChanged();
    [[nodiscard]] PhysicsPose PoseFor(const Rigidbody* rb) const;
    /// The object's world scale without signs, for sizing shapes.
    [[nodiscard]] glm::vec3 AbsScale() const;

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    ColliderId id_;
    Ref<Rigidbody> attached_;
    PhysicsPose syncedPose_;
    int syncedLayer_ = -1;
    bool registered_ = false;
};

}  // namespace engine
