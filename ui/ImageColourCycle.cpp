/*
 * Tints an image each frame from the unscaled clock alone, so it keeps no progress of its own and
 * carries on when game time is slowed.
 */
#include "ui/ImageColourCycle.h"

#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void ImageColourCycle::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "colorStart", colorStart);
    engine::Field(v, "colorEnd", colorEnd);
    engine::Field(v, "duration", duration);
}

void ImageColourCycle::Awake() { image_ = gameObject().GetComponent<engine::UIImage>(); }

void ImageColourCycle::Update() {
    engine::UIImage* image = image_.get();
    if (!image || duration <= 0) return;
    // With a duration of 2, second 3 gives 1 / 2 = 0.5, halfway back.
    const float t = engine::Mathf::PingPong(engine::Time::unscaledTime(), duration) / duration;
    image->SetColor(engine::Color::Lerp(colorStart, colorEnd, t));
}
