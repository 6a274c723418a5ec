#pragma once

#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// Picks its camera's field of view (or orthographic size) by screen shape once at start: the
/// 4:3 values below an aspect of 1.5, the default ones otherwise.
class AspectRatioFOV : public engine::Serializable<AspectRatioFOV> {
public:
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "isOrtho", isOrtho);
        engine::Field(v, "defaultOrthoSize", defaultOrthoSize);
        engine::Field(v, "fourThreeOrthoSize", fourThreeOrthoSize);
        engine::Field(v, "defaultFOV", defaultFOV);
        engine::Field(v, "fourThreeFOV", fourThreeFOV);
    }

    bool isOrtho = false;
    float defaultOrthoSize = 5.0f, fourThreeOrthoSize = 6.0f;
    float defaultFOV = 39.0f, fourThreeFOV = 50.0f;
    /// The camera's aspect ratio read at start.
    float aspect = 0.0f;

protected:
    void Start() override;
};
