#pragma once
// Two-bone leg IK: bends the thigh and shin so that the foot reaches a target.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Transform;
}

/// On the end of a limb (the foot). Its parent, grandparent and great-grandparent are the shin
/// (`bone2`), the thigh (`bone1`) and the hip (`bone0`); at creation the thigh and shin are put
/// in their rest pose and the bend plane is taken from it. `Resolve` turns the thigh and bends
/// the knee so that the foot reaches `target` (straight and pointing at it when it is out of
/// reach, folded fully when it is too near) and gives the foot the target's rotation.
class IKController : public engine::Serializable<IKController> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> bone0, bone1, bone2;
    float length1 = 0.0f;  ///< thigh length (m)
    float length2 = 0.0f;  ///< shin length (m)
    glm::vec3 poleVector{1.0f, 0.0f, 0.0f};  ///< unit bend axis, hip space
    glm::vec3 crossVec{0.0f, 0.0f, 1.0f};    ///< unit, hip space
    glm::vec3 bone1Dir{0.0f, -1.0f, 0.0f};   ///< unit thigh direction at rest, hip space

    /// One solve; nothing without a target or a full chain. Called by the skate controller after
    /// each animation step and by the component itself late in every frame.
    void Resolve();

protected:
    void Awake() override;
    void LateUpdate() override { Resolve(); }
};
