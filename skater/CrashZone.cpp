/*
 * Turns a character controller entering the trigger into a crash of its skater, once until the
 * zone is disabled.
 */
#include "skater/CrashZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/resources/Fields.h"

void CrashZone::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "crashType", crashType);
}

void CrashZone::OnTriggerEnter(engine::Collider& other) {
    if (hasFired || !dynamic_cast<engine::CharacterController*>(&other)) return;
    auto* controller = other.gameObject().GetComponent<SkateController>();
    if (!controller || controller->isCrashed()) return;
    // Set before the crash, so a trigger event raised during that call finds the zone spent.
    hasFired = true;
    controller->Crash(crashType, &gameObject());
}
