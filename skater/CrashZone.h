#pragma once
// Trigger volumes of the street that crash the skater with a type chosen in the template.

#include "engine/resources/Serializable.h"
#include "skater/SkateController.h"

/// A trigger that crashes the first skater whose character controller enters it, with
/// `crashType` and the zone's object as the entity (so the crash resolves to this zone again).
/// It fires once per activation; a skater that is already crashed leaves it armed.
class CrashZone : public engine::Serializable<CrashZone> {
public:
    void VisitFields(engine::FieldVisitor& v);

    SkateController::CrashType crashType = SkateController::CrashType::Hazard;
    bool hasFired = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDisable() override { hasFired = false; }
};
