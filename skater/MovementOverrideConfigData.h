#pragma once
// A street section's own cruise speed, top speed and overspeed slope.

#include "engine/resources/Asset.h"

namespace engine {
class FieldVisitor;
}

/// Carried by a street section as its `configOverride`: while the skater rides that section its
/// speed settings blend toward these instead of the board's. No code defaults: every section
/// that carries one sets all three.
class MovementOverrideConfigData : public engine::DataAsset {
public:
    void VisitFields(engine::FieldVisitor& v) override;

    float groundSpeed = 0.0f;    ///< cruise speed, also the lowest grounded speed (m/s)
    float maxOverSpeed = 0.0f;   ///< top speed (m/s)
    float overspeedSlope = 0.0f; ///< degrees; sets the drag above cruise speed
};
