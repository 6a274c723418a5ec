#include "skater/TrickData.h"

#include "engine/resources/Fields.h"

void TrickData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "id", id);
    engine::Field(v, "duration", duration);
    engine::Field(v, "isOneshot", isOneshot);
    engine::Field(v, "title", title);
    engine::Field(v, "type", type);
    engine::Field(v, "trackFeet", trackFeet);
    engine::Field(v, "priority", priority);
    engine::Field(v, "immediate", immediate);
}
