#pragma once

#include "engine/resources/Serializable.h"

/// The short animatic a new player sees before the splash: after `ANIMATIC_DURATION` seconds of
/// game time, or at once on any key, mouse button or touch, it loads scene 0 (the splash), once,
/// and marks the next level load as a skip to the game (`GameManager::bSkipToGame`).
class AnimaticSequence : public engine::Serializable<AnimaticSequence> {
public:
    static constexpr float ANIMATIC_DURATION = 3.0f;

    /// Game time when the component was created.
    float openedTime = 0;

    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override;
    void Update() override;

private:
    bool left_ = false;
};
