/*
 * Evaluates and edits a piecewise cubic curve whose keys stay sorted by time, with no two at the
 * same time. SetKeys establishes that order, and the editing methods keep it, because Evaluate
 * finds its segment by binary search. Evaluate first brings the time into the key range with
 * WrapTime, then blends the two surrounding keys with Hermite.
 */
#include "engine/math/AnimationCurve.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool EarlierTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Slopes are per unit of time but the basis runs over t in [0, 1], hence the scaling by span. For
// keys (0, 0) and (2, 10) with slope 5, both scaled tangents are 10, and time 1 gives 1.25 + 5 -
// 1.25 = 5.
float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
    const float span = k1.time - k0.time;
    if (span <= 0.0f) return k0.value;
    // Holds the left value up to the next key. This must come before the blend, where infinity
    // times a zero weight would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float t = (time - k0.time) / span;
    const float m0 = k0.outTangent * span;
    const float m1 = k1.inTangent * span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * k0.value + (t3 - 2.0f * t2 + t) * m0 +
           (-2.0f * t3 + 3.0f * t2) * k1.value + (t3 - t2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The sort has to be stable: unique keeps the first of each run of equal times, which is then
    // the first one passed in.
    std::stable_sort(keys.begin(), keys.end(), EarlierTime);
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // With equal times the zero slope avoids a division by zero, and SetKeys then drops the second
    // key, leaving a constant valueStart.
    const float slope = timeEnd == timeStart ? 0.0f : (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

// Needs at least one key. With keys at 1 and 3, time 3.5 loops to 1.5 and ping-pongs to 2.5.
float AnimationCurve::WrapTime(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float span = last - first;
    // A time exactly on an end key counts as inside, so a looping curve read at its last time
    // gives the last key's value, not the first's.
    const WrapMode mode = time < first ? preWrapMode : time > last ? postWrapMode : WrapMode::Clamp;
    switch (mode) {
        case WrapMode::Loop: return first + Mathf::Repeat(time - first, span);
        case WrapMode::PingPong: return first + Mathf::PingPong(time - first, span);
        case WrapMode::Clamp: break;
    }
    return Mathf::Clamp(time, first, last);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    time = WrapTime(time);
    // First key strictly after `time`; the segment is the one before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // Reached when time equals the last key's time, which has no segment after it.
    if (next == keys_.end()) return keys_.back().value;
    if (next == keys_.begin()) return keys_.front().value;
    return Hermite(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierTime);
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // Checked before the erase so that a refusal leaves the curve untouched. The key itself is
    // skipped, so it may keep its time and change just its value.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The index refers to the list after the erase: moving key 0 of times 0, 1, 2 to 1.5 returns
    // 1.
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

}  // namespace engine
