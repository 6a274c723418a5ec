#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

/// Quaternion helpers in the engine's conventions: left-handed, y up, z forward,
/// angles in degrees. glm's product order holds: (a * b) applies b first, then a.
/// A positive angle about an axis turns clockwise when looking along the axis
/// (about y: forward turns towards right).
namespace engine::Quat {

inline const glm::quat Identity{1.0f, 0.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees, applied about z first, then x, then y
/// (as parent-to-child: q = y * x * z).
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);
/// Euler angles in degrees, each in [0, 360), such that Euler(result) == q.
/// At pitch ±90 the roll is folded into the yaw (z = 0).
glm::vec3 ToEuler(const glm::quat& q);

/// Rotation of `degrees` about `axis` (normalised here; identity for a zero axis).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// The angle in degrees and unit axis of `q` (axis = x when the angle is 0).
void ToAngleAxis(const glm::quat& q, float& degrees, glm::vec3& axis);

/// Rotation whose forward (z) points along `forward` and whose up (y) is as close to
/// `upwards` as possible. Identity for a zero forward; when forward is parallel to
/// upwards the up falls back to a stable perpendicular.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& upwards = {0.0f, 1.0f, 0.0f});
/// The shortest rotation turning direction `from` into direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
/// `from` turned towards `to` by at most `maxDegreesDelta` without overshooting.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);

/// Spherical blend along the shortest arc with t clamped to [0, 1]; the result is normalised.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
/// Slerp with t unrestricted.
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
/// Normalised linear blend along the shortest arc with t clamped to [0, 1] (cheap Slerp).
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);

/// Angle in degrees between two rotations, [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);
/// The inverse rotation (conjugate of a unit quaternion, inverse otherwise).
glm::quat Inverse(const glm::quat& q);
/// True when the rotations are the same within the engine's tolerance (|dot| > 1 - 1e-6).
bool Approximately(const glm::quat& a, const glm::quat& b);

}  // namespace engine::Quat
