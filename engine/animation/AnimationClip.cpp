/*
 * Lists the clip's stored fields and, in `OnEnable`, derives what playback needs from them:
 * prepared curves, ordered events and a duration.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/resources/Fields.h"

namespace engine {

void AnimationEvent::VisitFields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "functionName", functionName);
    Field(v, "stringParameter", stringParameter);
}

void AnimationClip::VisitFields(FieldVisitor& v) {
    DataAsset::VisitFields(v);
    Field(v, "length", length);
    Field(v, "loop", loop);
    Field(v, "curves", curves);
    Field(v, "events", events);
}

void AnimationClip::OnEnable() {
    float end = 0.0f;
    for (ClipCurve& curve : curves) {
        curve.Prepare(curve.property == "localRotation");
        end = std::max(end, curve.endTime());
    }
    // Stable, so events at the same time fire in the order they were listed.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // A positive `length` wins even over later keys; the floor keeps divisions by the duration
    // finite.
    duration_ = std::max(length > 0.0f ? length : end, 1e-4f);
}

} // namespace engine
