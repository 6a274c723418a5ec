#pragma once

#include "engine/resources/Serializable.h"

#include <glm/vec3.hpp>

/// Bobs its object up and down (or pulses its scale) after all updates:
/// s = sin((clock × speed + phase) × π) × height / 2. The position becomes (x, s, z) + posOffset,
/// so a non-zero x or z offset moves the object further on every frame (as authored content
/// expects); with `applyToScale` the local scale becomes (s, s, s) + posOffset.
class OscillatingMover : public engine::Serializable<OscillatingMover> {
public:
    float phase = 0.0f;
    float speed = 1.0f;
    float height = 1.0f;
    glm::vec3 posOffset{0.0f};
    bool applyToScale = false;
    bool useLocalSpace = false;
    /// After the first step, a random phase in [0, 1).
    bool randomPhase = false;
    /// The unscaled clock; otherwise the game clock.
    bool useUnscaledTime = true;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Step();
};
