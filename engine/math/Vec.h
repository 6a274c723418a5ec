#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

/// Vector helpers glm lacks, in the engine's conventions (left-handed, y up,
/// z forward, angles in degrees). Directions need not be normalised unless said.
namespace engine::Vec {

inline constexpr glm::vec3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 One{1.0f, 1.0f, 1.0f};
inline constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 Down{0.0f, -1.0f, 0.0f};
inline constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 Left{-1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 Back{0.0f, 0.0f, -1.0f};

/// `v` scaled to length 1, or zero when its length is below 1e-5 (never NaN).
glm::vec3 Normalized(const glm::vec3& v);
glm::vec2 Normalized(const glm::vec2& v);

/// a + (b - a) * t with t clamped to [0, 1].
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);

/// Spherical blend of directions: the direction turns and the length is lerped; t clamped.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
/// Slerp with t unrestricted.
glm::vec3 SlerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);

/// `current` moved in a straight line towards `target` by at most `maxDistanceDelta`.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta);

/// `current` turned towards `target` by at most `maxRadiansDelta` radians and its
/// length moved by at most `maxMagnitudeDelta`.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                        float maxMagnitudeDelta);

/// Critically damped smoothing per component of the displacement (see Mathf::SmoothDamp):
/// the speed limit caps the length of the displacement, and passing the target stops on it.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime);
glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime);

/// The part of `v` along `onNormal` (zero when onNormal is nearly zero).
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
/// `v` with its part along `planeNormal` removed (planeNormal need not be unit length).
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
/// `inDirection` mirrored off the plane with unit normal `inNormal`.
glm::vec3 Reflect(const glm::vec3& inDirection, const glm::vec3& inNormal);
glm::vec2 Reflect(const glm::vec2& inDirection, const glm::vec2& inNormal);

/// Unsigned angle between two directions in degrees, [0, 180]; 0 when either is nearly zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
float Angle(const glm::vec2& from, const glm::vec2& to);
/// Angle from `from` to `to` in degrees, signed as the rotation about `axis` that turns one
/// into the other: SignedAngle(Forward, Right, Up) == +90 (sign of dot(axis, cross(from, to))).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
/// Signed 2-D angle: positive counter-clockwise (x towards y).
float SignedAngle(const glm::vec2& from, const glm::vec2& to);

/// `v` shortened to at most `maxLength`.
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength);

/// Components equal within a squared distance of 1e-10 (exact enough for "same point").
bool Approximately(const glm::vec3& a, const glm::vec3& b);

}  // namespace engine::Vec
