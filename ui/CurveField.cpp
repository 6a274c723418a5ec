/*
 * Copies the curve's keys into plain structs, lets the visitor read or write that copy, and hands
 * the result back to the curve only when the count or a component differs. A writing visit, or a
 * reading one that finds the same keys, therefore leaves the curve untouched.
 */
#include "ui/CurveField.h"

#include <vector>

#include "engine/resources/Fields.h"

namespace {

struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "time", time);
        engine::Field(v, "value", value);
        engine::Field(v, "inTangent", inTangent);
        engine::Field(v, "outTangent", outTangent);
    }
};

} // namespace

void CurveField(engine::FieldVisitor& v, std::string_view name, engine::AnimationCurve& curve) {
    std::vector<Key> keys;
    for (const engine::Keyframe& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    // Kept for comparison, because the visitor may overwrite `keys` in place.
    std::vector<Key> before = keys;
    engine::Field(v, name, keys);
    bool changed = keys.size() != before.size();
    for (std::size_t i = 0; !changed && i < keys.size(); ++i)
        changed = keys[i].time != before[i].time || keys[i].value != before[i].value ||
                  keys[i].inTangent != before[i].inTangent || keys[i].outTangent != before[i].outTangent;
    if (!changed) return;
    std::vector<engine::Keyframe> frames;
    for (const Key& k : keys) frames.push_back({k.time, k.value, k.inTangent, k.outTangent});
    curve.SetKeys(std::move(frames));
}
