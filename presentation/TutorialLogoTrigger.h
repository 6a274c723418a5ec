#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

namespace engine {
class Collider;
}

/// On a profile that has not seen the lesson, the rider reaching this volume gets a short slow
/// motion, the view swings aside and the game's logo shows for a few seconds.
class TutorialLogoTrigger : public engine::Serializable<TutorialLogoTrigger> {
public:
    /// Game seconds the logo stays up.
    float logoTime = 3.0f;
    /// How far the follow camera's target moves aside while the logo shows.
    glm::vec3 cameraTargetOffset{-2.0f, -0.75f, 0.0f};
    /// Shape of the camera's swing back.
    engine::AnimationCurve clearCameraTargetOffsetCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Ease shapes of the slow motion.
    engine::AnimationCurve inCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve outCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    /// Its own trigger collider (found on the object when not set).
    engine::Ref<engine::Collider> trigger;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine LogoShot();
};
