/*
 * Turns each tween value into a colour between two ends and sets it on the graphic looked up once
 * in OnInit.
 */
#include "ui/TweenColor.h"

#include "engine/canvas/Graphic.h"
#include "engine/resources/Fields.h"

void TweenColor::VisitFields(engine::FieldVisitor& v) {
    BaseTween::VisitFields(v);
    engine::Field(v, "from", from);
    engine::Field(v, "to", to);
}

void TweenColor::OnInit() { graphic = gameObject().GetComponent<engine::Graphic>(); }

void TweenColor::Apply(float value) {
    // Unclamped, so a value outside 0 to 1 extrapolates past the end colours.
    if (engine::Graphic* g = graphic.get()) g->SetColor(engine::Color::LerpUnclamped(from, to, value));
}
