#pragma once
// An item a pedestrian carries; it falls off when the pedestrian is startled or hit.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class BoxCollider;
class Rigidbody;
class Transform;
}  // namespace engine
class PedestrianController;

/// Dropped as a loose body through the carrier's `onDetachDetachables`, put back in the hand
/// through its `onReset` and at every enable.
class PedestrianAttachment : public engine::Serializable<PedestrianAttachment> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The carrier (set in the template).
    engine::Ref<PedestrianController> pedestrian;
    bool bAttached = true;

    void Init();
    /// Back in the hand: home pose and parent, kinematic, collider off.
    void Reset();
    /// Falls off with `force` added to its body (as a force).
    void OnDetach(glm::vec3 force, bool useForce);

protected:
    void Awake() override { Init(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool bInit_ = false;
    glm::vec3 homePosition_{0.0f};
    glm::quat homeRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    int resetHandler_ = 0, detachHandler_ = 0;
    ResetOnCopy<engine::Ref<engine::Transform>> homeParent_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> rBody_;
    ResetOnCopy<engine::Ref<engine::BoxCollider>> boxCollider_;
};
