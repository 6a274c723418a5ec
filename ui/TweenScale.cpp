/*
 * Sets the local scale at each step; values outside 0 to 1 are not clamped, so a curve can
 * overshoot.
 */
#include "ui/TweenScale.h"

#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"

void TweenScale::VisitFields(engine::FieldVisitor& v) {
    BaseTween::VisitFields(v);
    engine::Field(v, "from", from);
    engine::Field(v, "to", to);
}

void TweenScale::Apply(float value) { transform().SetLocalScale(from + (to - from) * value); }
