/*
 * Visits the crash zone's fields first, then adds the two camera values.
 */
#include "skater/FallZone.h"

#include "engine/resources/Fields.h"

void FallZone::VisitFields(engine::FieldVisitor& v) {
    CrashZone::VisitFields(v);
    engine::Field(v, "cameraTarget", cameraTarget);
    engine::Field(v, "maxCameraHeight", maxCameraHeight);
}
