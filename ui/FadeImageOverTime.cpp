/*
 * Each update writes the colour for the elapsed time and then advances that time; reaching the
 * duration sets a flag and switches the component off. A duration of zero or less shows the end
 * colour on the first update.
 */
#include "ui/FadeImageOverTime.h"

#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void FadeImageOverTime::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "startColor", startColor);
    engine::Field(v, "endColor", endColor);
    engine::Field(v, "duration", duration);
}

void FadeImageOverTime::Awake() { image_ = gameObject().GetComponent<engine::UIImage>(); }

void FadeImageOverTime::OnEnable() {
    if (engine::UIImage* image = image_.get()) image->SetEnabled(true);
}

void FadeImageOverTime::Update() {
    // Still set after a re-enable, which shows the image but leaves its colour alone.
    if (fadeComplete) return;
    // The colour is set before the time advances: the last one shown is the last frame's start.
    if (engine::UIImage* image = image_.get())
        image->SetColor(engine::Color::Lerp(startColor, endColor, duration > 0 ? currentTime / duration : 1.0f));
    currentTime += engine::Time::deltaTime();
    if (currentTime >= duration) {
        fadeComplete = true;
        SetEnabled(false);
    }
}
