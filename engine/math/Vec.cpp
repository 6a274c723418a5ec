/*
 * Blends, steps, measures and projects vectors without keeping any state; the velocity used by
 * SmoothDamp belongs to the caller, who passes the same variable back at every step. Normalising,
 * stepping, damping, angles and clamping each have one template that serves the 2-D and 3-D
 * overloads. Slerp clamps t and hands over to SlerpUnclamped, which RotateTowards also uses once
 * it has turned its radian limit into a fraction.
 */
#include "engine/math/Vec.h"

#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine::Vec {
namespace {

// Also the length under which SlerpUnclamped and RotateTowards stop turning and work in a straight
// line, since such a vector has no usable direction.
constexpr float kNormalizeFloor = 1e-5f;
// Compared with the product of both lengths, not with either one: two vectors of length 1e-8 give
// 1e-16 and count as having no angle.
constexpr float kAngleFloor = 1e-15f;

template <class V>
V NormalizedImpl(const V& v) {
    const float length = glm::length(v);
    return length > kNormalizeFloor ? v / length : V(0.0f);
}

template <class V>
V MoveTowardsImpl(const V& current, const V& target, float maxDistanceDelta) {
    const V delta = target - current;
    const float distance = glm::length(delta);
    // The zero test prevents 0/0 below. A negative delta never counts as arriving, so it falls
    // through and moves away from the target.
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) return target;
    return current + delta / distance * maxDistanceDelta;
}

template <class V>
V SmoothDampImpl(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Keeps omega finite when the caller passes zero or a negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of e^-x that stays between 0 and 1 for x >= 0. With smoothTime 0.3 and
    // a step of 1/60, x is 0.111 and this gives about 0.895.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V originalTarget = target;
    V change = current - target;
    // Capping the displacement caps the pull of the spring, which then settles near maxSpeed. An
    // infinite maxSpeed makes this infinite, so the test below never shortens anything.
    const float maxChange = maxSpeed * smoothTime;
    const float sqrLength = glm::dot(change, change);
    if (sqrLength > maxChange * maxChange) change = change / std::sqrt(sqrLength) * maxChange;
    // Shifts the working target so that target + change is still current after change was
    // shortened; originalTarget keeps the real one for the overshoot test.
    target = current - change;
    const V temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    V output = target + (change + temp) * exp;
    // Positive only when output lies beyond the target as seen from current. From 0 to 10, an
    // output of 12 gives 10 * 2 > 0 and stops on 10; an output of 9 gives a negative product and
    // is kept.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = V(0.0f);
    }
    return output;
}

template <class V>
float AngleImpl(const V& from, const V& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < kAngleFloor) return 0.0f;
    // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN.
    const float cosine = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

template <class V>
V ClampMagnitudeImpl(const V& v, float maxLength) {
    const float sqrLength = glm::dot(v, v);
    // Comparing squares skips the root for short vectors and keeps a zero vector away from the
    // division.
    if (sqrLength > maxLength * maxLength) return v / std::sqrt(sqrLength) * maxLength;
    return v;
}

// Any unit vector perpendicular to the unit vector `v`.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
    // The helper axis must not be nearly parallel to v, or the cross product vanishes. Below 0.9
    // the product with Right is at least about 0.43 long.
    const glm::vec3 other = std::fabs(v.x) < 0.9f ? Right : Up;
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

glm::vec3 Normalized(const glm::vec3& v) { return NormalizedImpl(v); }
glm::vec2 Normalized(const glm::vec2& v) { return NormalizedImpl(v); }

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::vec3 SlerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    if (lengthA < kNormalizeFloor || lengthB < kNormalizeFloor) return LerpUnclamped(a, b, t);
    const glm::vec3 unitA = a / lengthA;
    const glm::vec3 unitB = b / lengthB;
    // Length and direction are blended separately: (1,0,0) to (0,0,3) at t = 0.5 has length 2 at
    // 45 degrees, about (1.41, 0, 1.41).
    const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    const float cosine = Mathf::Clamp(glm::dot(unitA, unitB), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    glm::vec3 axis = glm::cross(unitA, unitB);
    // The cross product of unit vectors is as long as the sine of their angle, so it vanishes at
    // both 0 and 180 degrees; the sign of the cosine tells them apart.
    if (glm::length(axis) < 1e-6f) {
        if (cosine > 0.0f) return LerpUnclamped(unitA, unitB, t) * length;  // same direction
        axis = AnyPerpendicular(unitA);  // opposite: any great circle will do
    }
    const glm::quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * unitA) * length;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}
glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                        float maxMagnitudeDelta) {
    const float lengthCurrent = glm::length(current);
    const float lengthTarget = glm::length(target);
    if (lengthCurrent < kNormalizeFloor || lengthTarget < kNormalizeFloor)
        return MoveTowards(current, target, maxMagnitudeDelta);
    // AngleImpl answers in degrees while the limit is in radians.
    const float angle = AngleImpl(current, target) * Mathf::Deg2Rad;
    // The share of the whole angle allowed in this step: a limit of 0.2 on an angle of 0.8 gives
    // 0.25. The cap prevents turning past the target, and a zero angle avoids the division.
    const float t = angle > 0.0f ? std::min(1.0f, maxRadiansDelta / angle) : 1.0f;
    const glm::vec3 direction = Normalized(SlerpUnclamped(current / lengthCurrent, target / lengthTarget, t));
    return direction * Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampImpl(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampImpl(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
    const float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < Mathf::Epsilon) return Zero;
    // Dividing by the squared length makes up for onNormal appearing twice, so it need not be unit
    // length: (3,4,0) on (0,2,0) is 8 / 4 = 2 times (0,2,0), or (0,4,0).
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    // A nearly zero normal projects to zero, which leaves v unchanged.
    return v - Project(v, planeNormal);
}

glm::vec3 Reflect(const glm::vec3& inDirection, const glm::vec3& inNormal) {
    return inDirection - 2.0f * glm::dot(inNormal, inDirection) * inNormal;
}
glm::vec2 Reflect(const glm::vec2& inDirection, const glm::vec2& inNormal) {
    return inDirection - 2.0f * glm::dot(inNormal, inDirection) * inNormal;
}

float Angle(const glm::vec3& from, const glm::vec3& to) { return AngleImpl(from, to); }
float Angle(const glm::vec2& from, const glm::vec2& to) { return AngleImpl(from, to); }

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float angle = AngleImpl(from, to);
    // Only the sign of the dot product matters, so axis can have any length. Opposite vectors have
    // a zero cross product and give +180.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

float SignedAngle(const glm::vec2& from, const glm::vec2& to) {
    const float angle = AngleImpl(from, to);
    // This is the z part of the 3-D cross product: (1,0) to (0,-1) gives -1, hence -90.
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }
glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }

bool Approximately(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    // The tolerance is an absolute distance of 1e-5; near 1000 neighbouring floats are already
    // further apart than that.
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace engine::Vec
