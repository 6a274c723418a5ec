#pragma once

#include "engine/resources/Serializable.h"

/// Turns its object about its own axes at fixed rates (degrees per second).
class Rotator : public engine::Serializable<Rotator> {
public:
    /// The unscaled frame time; otherwise the engine's smoothed frame time.
    bool useUnscaledTime = false;
    float xRotationSpeed = 0.0f;
    float yRotationSpeed = 0.0f;
    float zRotationSpeed = 0.0f;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Update() override;
};
