#pragma once

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// A street section's override of the skate tuning: the cruise speed, the top speed and the
/// slope at which over-speed builds. A tuning asset a section names as its `configOverride`.
class MovementOverrideConfigData : public engine::DataAsset {
public:
    /// Cruise speed on the ground, m/s.
    float groundSpeed = 0.0f;
    /// Highest speed over the cruise speed, m/s.
    float maxOverSpeed = 0.0f;
    /// Slope (degrees) from which the board gathers over-speed.
    float overspeedSlope = 0.0f;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "groundSpeed", groundSpeed);
        engine::Field(v, "maxOverSpeed", maxOverSpeed);
        engine::Field(v, "overspeedSlope", overspeedSlope);
    }
};
