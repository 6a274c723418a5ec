#pragma once

#include "engine/resources/Serializable.h"

#include <glm/vec3.hpp>

/// Swings one property of its object (position, rotation or scale) on chosen axes with a sine of
/// the clock, after all updates: a = sin((clock × speed + phase) × π); the value is
/// offset + direction × a × magnitude / 2. A period lasts 2 / speed seconds; the swing is
/// `magnitude` from peak to peak around `offset` (rotation: × 360 degrees).
class TransformOscillator : public engine::Serializable<TransformOscillator> {
public:
    enum class TransformOscillation { Position = 0, Rotation = 1, Scale = 2 };

    TransformOscillation target = TransformOscillation::Position;
    /// The oscillating axes.
    bool x = false;
    bool y = false;
    bool z = false;
    /// Local rather than world position or rotation.
    bool local = false;
    /// The game clock; otherwise the unscaled clock.
    bool scaledTime = true;
    float magnitude = 1.0f;
    float speed = 1.0f;
    float phase = 0.0f;
    /// At start, a random phase in [0, 1].
    bool randomPhase = false;
    glm::vec3 offset{0.0f};

    void VisitFields(engine::FieldVisitor& v);

    /// 1 on each oscillating axis, 0 elsewhere.
    [[nodiscard]] glm::vec3 direction() const;
    /// The chosen clock, seconds.
    [[nodiscard]] float time() const;
    /// Per axis: `step` on the oscillating axes, `base` elsewhere.
    [[nodiscard]] glm::vec3 GetStep(glm::vec3 step, glm::vec3 base) const;

protected:
    void Start() override;
    void LateUpdate() override;
};
