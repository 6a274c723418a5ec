/*
 * Converts the authored offset and length to metres through one shared helper, and takes the
 * component out of play at Awake.
 */
#include "world/traffic/SplineObjectSpacer.h"

#include <stdexcept>
#include <string>

#include "engine/animation/Spline.h"
#include "engine/resources/Fields.h"

void SplineObjectSpacer::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "spline", spline);
    engine::Field(v, "offsetType", offsetType);
    engine::Field(v, "offset", offset);
    engine::Field(v, "length", length);
    engine::Field(v, "worldOffset", worldOffset);
    engine::Field(v, "splineOffset", splineOffset);
    engine::Field(v, "variance", variance);
    engine::Field(v, "rotation", rotation);
    engine::Field(v, "reverse", reverse);
    engine::Field(v, "useWorldUp", useWorldUp);
    engine::Field(v, "prefab", prefab);
}

void SplineObjectSpacer::Awake() {
    if (engine::Spline* s = spline.get(); s && s->watchTransform) s->watchTransform = false;
    SetEnabled(false);
}

float SplineObjectSpacer::ToDistance(float value) const {
    switch (offsetType) {
        // On a 40 m curve a value of 0.25 gives 10 m; without a curve the result is 0.
        case OffsetType::Normal: return value * (spline ? spline->length() : 0.0f);
        case OffsetType::Distance: return value;
    }
    // Reached only when the stored number matches neither enumerator, since both cases return.
    throw std::invalid_argument("Unknown offset type " + std::to_string(static_cast<int>(offsetType)));
}
