#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// One key of an AnimationCurve. Tangents are slopes (value per unit of time);
/// an infinite tangent makes the segment on that side a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   ///< slope arriving at the key
    float outTangent = 0.0f;  ///< slope leaving the key
};

/// How a curve is read outside its first and last key.
enum class WrapMode {
    Clamp,     ///< hold the end key's value
    Loop,      ///< repeat the curve
    PingPong,  ///< repeat it forwards and backwards
};

/// A curve of Hermite segments through keys sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time, and of keys at the same time the first stays.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// An ease-in-out (flat tangents) from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// A flat curve of `value` between the two times.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    /// The value at `time`: 0 with no keys, the key's value with one key; outside the keys
    /// the wrap modes apply.
    [[nodiscard]] float Evaluate(float time) const;

    /// Inserts a key in time order; returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    /// Replaces key `index` by `key` and re-sorts; returns the key's new index, or -1 when the
    /// index is out of range or another key sits at the new time (nothing changes then).
    int MoveKey(int index, const Keyframe& key);
    /// Removes key `index`; false when out of range.
    bool RemoveKey(int index);

    [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
    /// Replaces all keys (sorted as by the constructor).
    void SetKeys(std::vector<Keyframe> keys);
    [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }
    [[nodiscard]] const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }

    WrapMode preWrapMode = WrapMode::Clamp;   ///< before the first key
    WrapMode postWrapMode = WrapMode::Clamp;  ///< after the last key

private:
    [[nodiscard]] float WrapTime(float time) const;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
