/*
 * Evaluates a curve through control points and converts between its parameter and distance along
 * it. Exact points come straight from the control points, while lengths, distance conversions,
 * fast points and the first pass of the nearest-point search use a sampled table. Changes to the
 * shape only mark that table stale; the next query that needs it rebuilds it, even though the
 * query is const.
 */
#include "engine/animation/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/resources/Fields.h"

namespace engine {

namespace {
// Four segments give 4 * 32 + 1 = 129 samples, both ends included.
constexpr int kSamplesPerSegment = 32;
} // namespace

// Visiting hands out the members directly and so bypasses the setters, which is why the table is
// dropped here too.
void Spline::VisitFields(FieldVisitor& v) {
    Field(v, "points", points_);
    Field(v, "closed", closed_);
    Field(v, "interpolation", interpolation_);
    Field(v, "up", up_);
    Field(v, "watchTransform", watchTransform);
    Invalidate();
}

void Spline::SetPoints(std::vector<glm::vec3> points) {
    points_ = std::move(points);
    Invalidate();
}

void Spline::SetClosed(bool closed) {
    closed_ = closed;
    Invalidate();
}

void Spline::SetInterpolation(Interpolation interpolation) {
    interpolation_ = interpolation;
    Invalidate();
}

bool Spline::isInitialized() const {
    if (points_.size() < 2) return false;
    BuildTable();
    return true;
}

// A closed curve has one more segment, from the last point back to the first: four points make 4
// segments closed and 3 open.
int Spline::segmentCount() const {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

// On a closed curve 1 maps to 0 and -0.25 to 0.75, so a caller that must tell the end from the
// start has to check before wrapping.
float Spline::WrapTF(float tf) const {
    if (closed_) return tf - std::floor(tf);
    return std::clamp(tf, 0.0f, 1.0f);
}

// Supplies the neighbours a curved segment needs beyond its own two points. An open curve must
// have at least two points here.
glm::vec3 Spline::ControlPoint(int index) const {
    const int n = static_cast<int>(points_.size());
    // The remainder of a negative index is negative in C++, hence the second step: -1 with four
    // points gives 3.
    if (closed_) return points_[static_cast<std::size_t>(((index % n) + n) % n)];
    if (index < 0) return 2.0f * points_[0] - points_[1];  // mirrored so the end tangent points along the curve
    if (index >= n) return 2.0f * points_[static_cast<std::size_t>(n - 1)] - points_[static_cast<std::size_t>(n - 2)];
    return points_[static_cast<std::size_t>(index)];
}

glm::vec3 Spline::GetLocalPoint(float tf) const {
    if (points_.empty()) return glm::vec3(0.0f);
    const int segments = segmentCount();
    if (segments == 0) return points_[0];
    const float wrapped = WrapTF(tf);
    const float scaled = wrapped * static_cast<float>(segments);
    // With four segments, tf 0.6 scales to 2.4: segment 2, t = 0.4. At tf 1 the scaled value
    // equals the segment count, and the limit turns that into the last segment at t = 1.
    const int segment = std::min(static_cast<int>(scaled), segments - 1);
    const float t = scaled - static_cast<float>(segment);
    const glm::vec3 p1 = ControlPoint(segment), p2 = ControlPoint(segment + 1);
    if (interpolation_ == Interpolation::Linear) return p1 + (p2 - p1) * t;
    const glm::vec3 p0 = ControlPoint(segment - 1), p3 = ControlPoint(segment + 2);
    const float t2 = t * t, t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes, so adjoining segments
    // meet at the shared point with the same tangent.
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void Spline::BuildTable() const {
    if (tableBuilt_) return;
    // Set even when there are no segments: an empty table is then a valid result, and its readers
    // check the size.
    tableBuilt_ = true;
    sampleDistance_.clear();
    samplePoint_.clear();
    const int segments = segmentCount();
    if (segments == 0) return;
    const int samples = segments * kSamplesPerSegment + 1;
    sampleDistance_.reserve(static_cast<std::size_t>(samples));
    samplePoint_.reserve(static_cast<std::size_t>(samples));
    float distance = 0.0f;
    for (int i = 0; i < samples; ++i) {
        // The last sample of a closed curve is its start again, reached from the far side.
        const float tf = static_cast<float>(i) / static_cast<float>(samples - 1);
        const glm::vec3 p = i == samples - 1 && closed_ ? points_[0] : GetLocalPoint(tf);
        // Sums straight chords between samples, so the distances never decrease, as the binary
        // search in `DistanceToTF` requires.
        if (i > 0) distance += glm::distance(samplePoint_.back(), p);
        samplePoint_.push_back(p);
        sampleDistance_.push_back(distance);
    }
}

float Spline::length() const {
    BuildTable();
    return sampleDistance_.empty() ? 0.0f : sampleDistance_.back();
}

float Spline::TFToDistance(float tf) const {
    BuildTable();
    if (sampleDistance_.size() < 2) return 0.0f;
    // Exactly 1 on a closed curve means the full length; wrapping would turn it into 0.
    const float wrapped = closed_ && tf == 1.0f ? 1.0f : WrapTF(tf);
    const float scaled = wrapped * static_cast<float>(sampleDistance_.size() - 1);
    // Stops at the second-to-last sample so that i + 1 exists when tf is 1.
    const std::size_t i = std::min(static_cast<std::size_t>(scaled), sampleDistance_.size() - 2);
    const float t = scaled - static_cast<float>(i);
    return sampleDistance_[i] + (sampleDistance_[i + 1] - sampleDistance_[i]) * t;
}

float Spline::DistanceToTF(float distance) const {
    BuildTable();
    if (sampleDistance_.size() < 2) return 0.0f;
    const float total = sampleDistance_.back();
    if (total <= 0.0f) return 0.0f;
    // On a loop of length 40, distance 45 becomes 5 and -5 becomes 35.
    float d = closed_ ? distance - std::floor(distance / total) * total : std::clamp(distance, 0.0f, total);
    // Matches `TFToDistance`: exactly one full length gives tf 1, not 0.
    if (closed_ && distance == total) d = total;
    // Passes over samples at equal distance, as coincident points produce, and so lands on a
    // stretch that has length.
    const auto it = std::upper_bound(sampleDistance_.begin(), sampleDistance_.end(), d);
    if (it == sampleDistance_.end()) return 1.0f;
    const std::size_t hi = static_cast<std::size_t>(it - sampleDistance_.begin());
    const std::size_t lo = hi - 1;
    const float span = sampleDistance_[hi] - sampleDistance_[lo];
    const float t = span > 0.0f ? (d - sampleDistance_[lo]) / span : 0.0f;
    // Samples are evenly spaced in tf, so the index gives it: 2.5 along a straight 10-unit segment
    // falls on sample 8 of 32 steps, tf 0.25.
    return (static_cast<float>(lo) + t) / static_cast<float>(sampleDistance_.size() - 1);
}

glm::vec3 Spline::GetLocalPointFast(float tf) const {
    BuildTable();
    if (samplePoint_.empty()) return points_.empty() ? glm::vec3(0.0f) : points_[0];
    const float scaled = WrapTF(tf) * static_cast<float>(samplePoint_.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(scaled), samplePoint_.size() - 2);
    const float t = scaled - static_cast<float>(i);
    return samplePoint_[i] + (samplePoint_[i + 1] - samplePoint_[i]) * t;
}

glm::vec3 Spline::GetLocalTangent(float tf) const {
    const int segments = segmentCount();
    if (segments == 0) return {0.0f, 0.0f, 1.0f};
    // A central difference a small fraction of a segment wide, kept inside an open curve.
    const float h = 1e-3f / static_cast<float>(segments);
    float a = tf - h, b = tf + h;
    // At an open end the difference becomes one-sided. A closed curve needs no clamp, since
    // `GetLocalPoint` wraps values outside 0..1.
    if (!closed_) {
        a = std::clamp(a, 0.0f, 1.0f);
        b = std::clamp(b, 0.0f, 1.0f);
    }
    const glm::vec3 d = GetLocalPoint(b) - GetLocalPoint(a);
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::quat Spline::GetLocalOrientation(float tf, bool reversed) const {
    const glm::vec3 tangent = GetLocalTangent(tf);
    return Quat::LookRotation(reversed ? -tangent : tangent, up_);
}

// Scans all samples first, because the search that follows only narrows one bracket and could
// settle on a farther dip of the curve if it started from the whole range.
float Spline::GetNearestPointTF(glm::vec3 localPoint) const {
    BuildTable();
    if (samplePoint_.size() < 2) return 0.0f;
    const std::size_t count = samplePoint_.size();
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 d = samplePoint_[i] - localPoint;
        const float distance = glm::dot(d, d);
        // Strict, so a tie keeps the earlier sample; on a closed curve the start wins over its
        // repeat at the end.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // Refine between the neighbouring samples on the exact curve (golden-section search).
    const float step = 1.0f / static_cast<float>(count - 1);
    // On a closed curve the bracket may reach below 0 or above 1; evaluation wraps it, and so does
    // the return.
    float lo = static_cast<float>(best) * step - step, hi = static_cast<float>(best) * step + step;
    if (!closed_) {
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, 1.0f);
    }
    auto cost = [&](float tf) {
        const glm::vec3 d = GetLocalPoint(tf) - localPoint;
        return glm::dot(d, d);
    };
    // With this ratio, one inner point of the old bracket is also an inner point of the new one,
    // so each round costs a single evaluation. From 0..1 the points are 0.382 and 0.618; keeping
    // the left part reuses 0.382 and adds only 0.236.
    constexpr float kRatio = 0.618034f;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = cost(x1), f2 = cost(x2);
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = cost(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = cost(x2);
        }
    }
    float tf = 0.5f * (lo + hi);
    // The ends of an open curve are candidates the search may not reach exactly.
    if (!closed_) {
        if (cost(0.0f) <= cost(tf)) tf = 0.0f;
        if (cost(1.0f) < cost(tf)) tf = 1.0f;
    }
    return WrapTF(tf);
}

// The table holds local points only, so moving the object does not make it stale.
glm::vec3 Spline::LocalToWorld(glm::vec3 localPoint) const { return transform().TransformPoint(localPoint); }

} // namespace engine
