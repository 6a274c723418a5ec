/*
 * Writes an interpolated alpha to the canvas group found in OnInit; with no group on the object, a
 * step changes nothing.
 */
#include "ui/TweenGroupAlpha.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"

void TweenGroupAlpha::VisitFields(engine::FieldVisitor& v) {
    BaseTween::VisitFields(v);
    engine::Field(v, "from", from);
    engine::Field(v, "to", to);
}

void TweenGroupAlpha::OnInit() { group = gameObject().GetComponent<engine::CanvasGroup>(); }

void TweenGroupAlpha::Apply(float value) {
    // Values beyond 0 to 1 are not clamped here: from 0 to 1, a value of 1.2 writes 1.2.
    if (engine::CanvasGroup* g = group.get()) g->alpha = engine::Mathf::LerpUnclamped(from, to, value);
}
