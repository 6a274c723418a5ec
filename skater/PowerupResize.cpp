/*
 * Exposes the shrink's values as content fields on top of the base power-up's.
 */
#include "skater/PowerupResize.h"

#include "engine/resources/Fields.h"

void PowerupResize::VisitFields(engine::FieldVisitor& v) {
    Powerup::VisitFields(v);
    engine::Field(v, "scale", scale);
    engine::Field(v, "resizeCurve", resizeCurve);
    engine::Field(v, "time", time);
}
