#pragma once

#include "skater/CurveKeys.h"
#include "skater/Powerup.h"

/// The shrink power-up: its collider on the "PowerupResize" layer shrinks the targets it touches
/// (`Resizable`) with these values; it has no behaviour of its own.
class PowerupResize : public engine::Serializable<PowerupResize, Powerup> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Scale factor a shrunk target ends at.
    float scale = 1.0f;
    /// Blend from the start scale (0) to the shrunk scale (1) over the shrink's progress 0..1.
    CurveKeys resizeCurve;
    /// Seconds a shrink takes.
    float time = 1.0f;
};
