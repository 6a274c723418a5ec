/*
 * Holds tuning keys and evaluates them through a cached engine curve. Reading or setting keys
 * marks the cache stale, and the next `Evaluate` rebuilds it, so several changes in a row cost one
 * rebuild.
 */
#include "skater/CurveKeys.h"

#include "engine/resources/Fields.h"

void CurveKey::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "time", time);
    engine::Field(v, "value", value);
    engine::Field(v, "inTangent", inTangent);
    engine::Field(v, "outTangent", outTangent);
}

void CurveKeys::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "keys", keys_);
    // Set on every visit, because the visitor may have replaced the keys.
    dirty_ = true;
}

void CurveKeys::SetKeys(std::vector<CurveKey> keys) {
    keys_ = std::move(keys);
    dirty_ = true;
}

engine::AnimationCurve CurveKeys::ToCurve(engine::AnimationCurve fallback) const {
    if (keys_.empty()) return fallback;
    std::vector<engine::Keyframe> frames;
    frames.reserve(keys_.size());
    for (const CurveKey& k : keys_) frames.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return engine::AnimationCurve(std::move(frames));
}

float CurveKeys::Evaluate(float time) {
    if (dirty_) {
        curve_ = ToCurve(engine::AnimationCurve());
        dirty_ = false;
    }
    return curve_.Evaluate(time);
}
