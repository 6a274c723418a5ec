/*
 * Builds, converts, compares and blends rotations held as quaternions. Degrees are converted to
 * radians at the edges, and the results of blends are normalised again so rounding doesn't build
 * up. Since q and -q are the same rotation, the blends and Angle allow for the sign of the dot
 * product. Slerp and RotateTowards only choose a factor and leave the work to SlerpUnclamped.
 */
#include "engine/math/Quat.h"

#include "engine/math/Mathf.h"
#include "engine/math/Vec.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace engine::Quat {
namespace {

// Between unit quaternions the dot product is the cosine of half the angle, so this treats
// rotations less than about 0.16 degrees apart as equal.
constexpr float kDotThreshold = 1.0f - 1e-6f;

float Wrap360(float degrees) {
    // Repeat can return 360 itself when a tiny negative angle rounds up, so that case is folded to
    // 0.
    const float wrapped = Mathf::Repeat(degrees, 360.0f);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat Euler(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(x * Mathf::Deg2Rad, Vec::Right);
    const glm::quat qy = glm::angleAxis(y * Mathf::Deg2Rad, Vec::Up);
    const glm::quat qz = glm::angleAxis(z * Mathf::Deg2Rad, Vec::Forward);
    return qy * qx * qz;
}

glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

glm::vec3 ToEuler(const glm::quat& q) {
    // R = Ry(y) · Rx(x) · Rz(z): m[2][1] (column z, row y) = -sin x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the entry slightly past 1, where asin would give NaN.
    const float sinX = Mathf::Clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sinX) < 0.999999f) {
        x = std::asin(sinX);
        // Both arguments carry the same positive factor cos x, which cancels in atan2; the z line
        // works likewise. Near a pitch of 90 degrees that factor vanishes, hence the other branch.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y ∓ z is defined; put it all in y.
        x = sinX > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // With z taken as 0, the first matrix column is (cos y, 0, -sin y).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    const float length = glm::length(axis);
    if (length < 1e-6f) return Identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / length);
}

void ToAngleAxis(const glm::quat& q, float& degrees, glm::vec3& axis) {
    const glm::quat n = glm::normalize(q);
    const float w = Mathf::Clamp(n.w, -1.0f, 1.0f);
    // The angle spans 0 to 360, as w isn't made positive first: w = -1 gives 360.
    degrees = 2.0f * std::acos(w) * Mathf::Rad2Deg;
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    axis = s < 1e-6f ? Vec::Right : glm::vec3(n.x, n.y, n.z) / s;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& upwards) {
    const float length = glm::length(forward);
    if (length < 1e-6f) return Identity;
    const glm::vec3 f = forward / length;
    // The operand order matters: y cross z gives +x. Swapping it would mirror the basis, and
    // quat_cast needs a proper rotation matrix.
    glm::vec3 right = glm::cross(upwards, f);
    if (glm::length(right) < 1e-6f) {
        // forward parallel to up: the shortest turn from z to forward keeps a stable roll.
        return FromToRotation(Vec::Forward, f);
    }
    right = glm::normalize(right);
    // Recomputed because upwards need not be perpendicular to forward.
    const glm::vec3 up = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, f)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = Vec::Normalized(from);
    const glm::vec3 b = Vec::Normalized(to);
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) return Identity;
    const float cosine = glm::dot(a, b);
    if (cosine < -kDotThreshold) {
        // Opposite: half a turn about any perpendicular axis.
        glm::vec3 axis = glm::cross(Vec::Right, a);
        // The first cross product vanishes when a lies along x, so y serves instead.
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec::Up, a);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    // (1 + cosine, cross) points along the half-angle quaternion, so normalising is enough and no
    // trigonometry is needed. At 90 degrees, 1 / √2 gives w = 0.707. Its length nears zero for
    // opposite directions, which is why they are handled above.
    return glm::normalize(glm::quat(1.0f + cosine, c.x, c.y, c.z));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Angle returns exactly 0 below its threshold, and this keeps that from becoming a divisor.
    if (angle == 0.0f) return to;
    // For rotations 90 degrees apart and a limit of 30, the factor is 1/3.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat target = b;
    float cosine = glm::dot(a, b);
    if (cosine < 0.0f) {
        // Negating b keeps its rotation but selects the shorter arc.
        target = -b;
        cosine = -cosine;
    }
    // For nearly equal rotations the sine below approaches 0, so a linear blend replaces the
    // division.
    if (cosine > kDotThreshold) return glm::normalize(a + (target - a) * t);
    const float angle = std::acos(Mathf::Clamp(cosine, -1.0f, 1.0f));
    const float sine = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sine;
    const float wb = std::sin(t * angle) / sine;
    return glm::normalize(a * wa + target * wb);
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Mathf::Clamp01(t);
    const glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + target * t);
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // The cap keeps acos in its domain when rounding takes the dot product above 1.
    const float cosine = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return cosine > kDotThreshold ? 0.0f : std::acos(cosine) * 2.0f * Mathf::Rad2Deg;
}

glm::quat Inverse(const glm::quat& q) { return glm::inverse(q); }

bool Approximately(const glm::quat& a, const glm::quat& b) { return std::fabs(glm::dot(a, b)) > kDotThreshold; }

}  // namespace engine::Quat
