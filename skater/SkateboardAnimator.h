#pragma once
// Tilts a board model and its trucks by the player skater's lean.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Transform;
}

/// Once per frame: the board model rolls up to `maxBoardAngle` (shaped by `boardCurve` of the
/// lean's size, signed by the lean) and the trucks turn against each other up to
/// `maxTruckAngle`; angles are added to the poses the three transforms had at creation.
class SkateboardAnimator : public engine::Serializable<SkateboardAnimator> {
public:
    SkateboardAnimator();
    void VisitFields(engine::FieldVisitor& v);

    float maxBoardAngle = 30.0f;  ///< degrees
    engine::AnimationCurve boardCurve;
    float maxTruckAngle = 20.0f;  ///< degrees
    engine::AnimationCurve truckCurve;
    engine::Ref<engine::Transform> boardTransform;
    engine::Ref<engine::Transform> frontTruckTransform;
    engine::Ref<engine::Transform> rearTruckTransform;
    glm::vec3 boardRotationBase{0.0f};
    glm::vec3 frontTruckRotationBase{0.0f};
    glm::vec3 rearTruckRotationBase{0.0f};

    /// One frame with the given lean (-1..1).
    void Apply(float lean);

protected:
    void Awake() override;
    void Update() override;
};
