#pragma once

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class ParticleSystem;
}

/// Speed streaks whose alpha follows the player skater's speed factor between `speedStart`
/// and `speedEnd` while the game is in play; switched off for good once the skater crashes.
class StreakController : public engine::Serializable<StreakController> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float speedStart = 0.5f;
    float speedEnd = 1;
    float maxAlpha = 1;
    engine::AnimationCurve alphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Color currentColour = engine::Color::white();

    /// The streaks' alpha for a speed factor (0 to 1).
    [[nodiscard]] float AlphaFor(float speedFactor) const;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::ParticleSystem> pSystem_;
};
