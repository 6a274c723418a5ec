/*
 * Drives a canvas group's alpha from a countdown: Flash loads it with the full time, and Update
 * runs it down and evaluates the curve.
 */
#include "ui/UIFlash.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/UIImage.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "ui/CurveField.h"

void UIFlash::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "image", image);
    engine::Field(v, "group", group);
    CurveField(v, "curve", curve);
    engine::Field(v, "time", time);
    engine::Field(v, "maxAlpha", maxAlpha);
}

void UIFlash::Flash(const engine::Color& colour) {
    if (engine::UIImage* i = image.get()) i->SetColor(colour);
    flashTimeRemaining = time;
}

void UIFlash::Update() {
    if (flashTimeRemaining <= 0) return;
    flashTimeRemaining -= engine::Time::unscaledDeltaTime();
    engine::CanvasGroup* g = group.get();
    if (flashTimeRemaining <= 0) {
        flashTimeRemaining = 0;
        // The curve need not end at zero, so the last step clears the alpha itself.
        if (g) g->alpha = 0;
        return;
    }
    // With 0.25 of 0.5 seconds left the curve is read at 0.5; a value of 0.5 there times a
    // maxAlpha of 0.75 gives 0.375.
    if (g && time > 0) g->alpha = curve.Evaluate(1 - flashTimeRemaining / time) * maxAlpha;
}
