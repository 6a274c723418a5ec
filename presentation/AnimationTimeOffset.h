#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Animator;
}

/// Starts a state of the animator beside it at a chosen or random point, so that copies of one
/// animated object do not move in step.
class AnimationTimeOffset : public engine::Serializable<AnimationTimeOffset> {
public:
    /// Start at a random normalised time instead of `time`.
    bool randomTime = true;
    float playbackSpeed = 1.0f;
    int layerIndex = 0;
    /// Normalised start time, 0 to 1.
    float time = 0.0f;
    std::string stateName;
    engine::Ref<engine::Animator> animator;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void PlayFromOffset();
};
