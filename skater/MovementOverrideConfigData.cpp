/*
 * Passes the three ground speed settings to a field visitor, each under its own name.
 */
#include "skater/MovementOverrideConfigData.h"

#include "engine/resources/Fields.h"

void MovementOverrideConfigData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "groundSpeed", groundSpeed);
    engine::Field(v, "maxOverSpeed", maxOverSpeed);
    engine::Field(v, "overspeedSlope", overspeedSlope);
}
