/*
 * Moves a rectangle's pivot between two points, using the RectTransform looked up in OnInit and
 * skipping the step without one.
 */
#include "ui/TweenUIPivot.h"

#include <algorithm>

#include "engine/canvas/RectTransform.h"
#include "engine/resources/Fields.h"

void TweenUIPivot::VisitFields(engine::FieldVisitor& v) {
    BaseTween::VisitFields(v);
    engine::Field(v, "fromPivot", fromPivot);
    engine::Field(v, "toPivot", toPivot);
}

void TweenUIPivot::OnInit() { rectTransform = gameObject().GetComponent<engine::RectTransform>(); }

void TweenUIPivot::Apply(float value) {
    // A curve value of 1.2 is treated as 1, so the pivot stops at toPivot.
    const float t = std::clamp(value, 0.0f, 1.0f);
    if (engine::RectTransform* rect = rectTransform.get()) rect->SetPivot(fromPivot + (toPivot - fromPivot) * t);
}
