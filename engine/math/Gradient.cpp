/*
 * Evaluates a colour gradient by sampling two independent key lists, one for rgb and one for
 * alpha, through a shared template. SetKeys sorts both lists, which the binary search in Sample
 * depends on. Evaluate clamps the position, samples each list and joins the two results.
 */
#include "engine/math/Gradient.h"

#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {
namespace {

// Reads a sorted key list at `time`: `get` returns a key's value, `blend` mixes two.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    auto next = std::lower_bound(keys.begin(), keys.end(), time,
                                 [](const Key& k, float t) { return k.time < t; });
    if (next == keys.begin()) return get(keys.front());
    if (next == keys.end()) return get(keys.back());
    if (mode == GradientMode::Fixed || next->time == time) return get(*next);
    const Key& previous = *(next - 1);
    // Here previous.time < time < next->time, so the divisor is above zero even with duplicate key
    // times. Keys at 0.2 and 0.6 read at 0.3 give t = 0.25.
    const float t = (time - previous.time) / (next->time - previous.time);
    return get(previous) + (get(*next) - get(previous)) * t;
}

}  // namespace

Gradient::Gradient() {
    SetKeys({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Stable, so keys sharing a time keep the caller's order, which decides the colours on either
    // side of a hard step.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    time = Mathf::Clamp01(time);
    Color rgb = Sample(colorKeys_, time, mode, Color::white(), [](const GradientColorKey& k) { return k.color; });
    rgb.a = Sample(alphaKeys_, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return rgb;
}

}  // namespace engine
