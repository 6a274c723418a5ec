#pragma once

#include "engine/resources/Serializable.h"

#include <glm/vec3.hpp>

/// Spins its object in local space at `rotation` degrees per second per axis, optionally from a
/// random start angle.
class RotateEffect : public engine::Serializable<RotateEffect> {
public:
    glm::vec3 rotation{0.0f};
    /// At start, turns by `rotation` × a random value in [0, 1].
    bool randomStart = false;
    /// Authored but not read.
    float variance = 0.0f;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Start() override;
    void Update() override;
};
