#pragma once
// A curve as content files write it: a list of Hermite keys.

#include <vector>

#include "engine/math/AnimationCurve.h"

namespace engine {
class FieldVisitor;
}

/// One key of a tuning curve: {"time", "value", "inTangent", "outTangent"}.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    void VisitFields(engine::FieldVisitor& v);
};

/// A tuning curve read from content. With no keys it reads 0 everywhere (a curve that is
/// "none"); `Evaluate` builds the curve once from the keys.
struct CurveKeys {
    void VisitFields(engine::FieldVisitor& v);
    [[nodiscard]] const std::vector<CurveKey>& keys() const { return keys_; }
    void SetKeys(std::vector<CurveKey> keys);
    [[nodiscard]] float Evaluate(float time);
    /// The keys as a curve; `fallback` when there are none.
    [[nodiscard]] engine::AnimationCurve ToCurve(engine::AnimationCurve fallback) const;

private:
    std::vector<CurveKey> keys_;
    engine::AnimationCurve curve_;
    bool dirty_ = true;
};
