#pragma once

#include "engine/resources/Serializable.h"

/// The skater's fixed-step movement.
class SkateController : public engine::Serializable<SkateController> {
public:
    /// What the rider crashed on.
    enum class CrashType {
        Landing = 1, Hazard = 2, Environment = 3, Skid = 4, Fall = 5, Pedestrian = 6, Vehicle = 7,
        LandOnTrick = 8, Hydrant = 9, OutOfBounds = 100
    };

    void VisitFields(engine::FieldVisitor&) {}

    /// Snaps the skater onto the ground below it.
    void Ground() { grounded = true; }
    /// Switches the movement on or off.
    void EnableMovement(bool enable) { movementEnabled = enable; }

    bool grounded = false;
    bool movementEnabled = false;
};
