/*
 * Turns the keys of a curve into cubic segments once, so that reading a value takes only a binary
 * search and one polynomial. `Prepare` sorts a copy of the keys, converts and sign-aligns
 * rotations, picks a slope for each side of each key and bakes the segments. `Evaluate` reads only
 * those results, so a change to `keys` or `interpolation` has no effect until `Prepare` runs
 * again.
 */
#include "engine/animation/ClipCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Quat.h"
#include "engine/resources/Fields.h"
#include "engine/resources/LoadError.h"

namespace engine {

void ClipKey::VisitFields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "value", value);
    Field(v, "inTangent", inTangent);
    Field(v, "outTangent", outTangent);
}

void ClipCurve::VisitFields(FieldVisitor& v) {
    Field(v, "path", path);
    Field(v, "property", property);
    Field(v, "interpolation", interpolation);
    Field(v, "keys", keys);
}

namespace {

// Fills absent components with 0 and drops those past the fourth; tangents rely on this, as only
// `value` has its size checked.
glm::vec4 ToVec4(const std::vector<float>& values) {
    glm::vec4 out(0.0f);
    for (std::size_t i = 0; i < values.size() && i < 4; ++i) out[static_cast<int>(i)] = values[i];
    return out;
}

} // namespace

void ClipCurve::Prepare(bool rotation) {
    std::vector<ClipKey> sorted = keys;
    // Stable, so keys sharing a time keep their written order and form a jump: with 2 then 5 both
    // at 1 s between other keys, the curve arrives at 2 and reads 5 from 1 s on.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    times_.clear();
    values_.clear();
    dimension_ = 0;
    for (const ClipKey& key : sorted) {
        if (key.value.empty() || key.value.size() > 4)
            throw LoadError("curve " + path + "." + property + ": a key needs 1 to 4 values");
        dimension_ = std::max(dimension_, static_cast<int>(key.value.size()));
    }
    const bool euler = rotation && dimension_ == 3;
    for (const ClipKey& key : sorted) {
        glm::vec4 value = ToVec4(key.value);
        if (euler) {
            const glm::quat q = Quat::Euler(glm::vec3(value));
            value = glm::vec4(q.x, q.y, q.z, q.w);
        }
        // q and -q are the same rotation, but blending components across opposite signs takes the
        // long way round. The comparison uses the previous value after its own flip, so the
        // alignment carries along the curve.
        if (rotation && !values_.empty() && glm::dot(value, values_.back()) < 0.0f) value = -value;
        times_.push_back(key.time);
        values_.push_back(value);
    }
    if (euler) dimension_ = 4;

    const std::size_t n = times_.size();
    std::vector<glm::vec4> inSlopes(n, glm::vec4(0.0f)), outSlopes(n, glm::vec4(0.0f));
    const float inf = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        glm::vec4 slope(0.0f);
        if (interpolation == "constant") {
            // Infinity marks a step; the segment loop below looks for it.
            slope = glm::vec4(inf);
        } else if (interpolation == "smooth") {
            // The slope spans both neighbours: values 0, 2, 6 at 0, 1, 3 s give 6 / 3 = 2 at the
            // middle key. End keys keep slope 0.
            if (i > 0 && i + 1 < n && times_[i + 1] > times_[i - 1])
                slope = (values_[i + 1] - values_[i - 1]) / (times_[i + 1] - times_[i - 1]);
        }
        glm::vec4 in = slope, out = slope;
        if (interpolation == "linear") {
            // Each side takes its own segment's slope, which cancels the cubic and square terms
            // below and leaves a straight line.
            if (i > 0 && times_[i] > times_[i - 1]) in = (values_[i] - values_[i - 1]) / (times_[i] - times_[i - 1]);
            if (i + 1 < n && times_[i + 1] > times_[i]) out = (values_[i + 1] - values_[i]) / (times_[i + 1] - times_[i]);
        }
        // Explicit tangents win; they are written in the file's own components (not for Euler keys).
        if (!euler) {
            if (!sorted[i].inTangent.empty()) in = ToVec4(sorted[i].inTangent);
            if (!sorted[i].outTangent.empty()) out = ToVec4(sorted[i].outTangent);
        }
        inSlopes[i] = in;
        outSlopes[i] = out;
    }
    // Each segment as a cubic in t = 0..1 (Horner form); a component with an infinite
    // tangent on either side holds its start value (a step).
    segments_.assign(n > 0 ? n - 1 : 0, Segment{});
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Segment& seg = segments_[i];
        const float span = times_[i + 1] - times_[i];
        seg.inverseSpan = span > 0.0f ? 1.0f / span : 0.0f;
        for (int c = 0; c < 4; ++c) {
            const float p0 = values_[i][c], p1 = values_[i + 1][c];
            // Slopes are per second while t covers the whole segment, hence the scaling: slope 2
            // over 0.5 s becomes 1.
            const float m0 = outSlopes[i][c] * span, m1 = inSlopes[i + 1][c] * span;
            // The span needs its own test because infinity times 0 is NaN, which `isinf` does not
            // report.
            if (std::isinf(m0) || std::isinf(m1) || span <= 0.0f) {
                seg.d[c] = span > 0.0f ? p0 : p1;
                continue;
            }
            seg.a[c] = 2 * p0 - 2 * p1 + m0 + m1;
            seg.b[c] = -3 * p0 + 3 * p1 - 2 * m0 - m1;
            seg.c[c] = m0;
            seg.d[c] = p0;
        }
    }
}

glm::vec4 ClipCurve::Evaluate(float time) const {
    const std::size_t n = times_.size();
    if (n == 0) return glm::vec4(0.0f);
    if (time <= times_.front() || n == 1) return values_.front();
    if (time >= times_.back()) return values_.back();
    // The time lies strictly between the first and last key here, so a later key exists. With keys
    // at 0, 1, 3 s, time 2 gives hi = 2, lo = 1 and t = 0.5.
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(times_.begin(), times_.end(), time) - times_.begin());
    const std::size_t lo = hi - 1;
    const Segment& s = segments_[lo];
    const float t = (time - times_[lo]) * s.inverseSpan;
    return ((s.a * t + s.b) * t + s.c) * t + s.d;
}

} // namespace engine
