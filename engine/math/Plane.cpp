/*
 * Answers side, distance, projection and ray queries against a plane held as a unit normal and an
 * offset. The constructors normalise the normal, and the queries go through GetDistanceToPoint,
 * whose result is a true distance only while the normal keeps unit length.
 */
#include "engine/math/Plane.h"

#include "engine/math/Vec.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

// The dot product reads the normalised member, not inNormal, which requires normal to be declared
// before distance.
Plane::Plane(const glm::vec3& inNormal, const glm::vec3& point)
    : normal(Vec::Normalized(inNormal)), distance(-glm::dot(normal, point)) {}

Plane::Plane(const glm::vec3& inNormal, float d) : normal(Vec::Normalized(inNormal)), distance(d) {}

Plane::Plane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
    : Plane(glm::cross(b - a, c - a), a) {}

float Plane::GetDistanceToPoint(const glm::vec3& point) const { return glm::dot(normal, point) + distance; }

bool Plane::GetSide(const glm::vec3& point) const { return GetDistanceToPoint(point) > 0.0f; }

bool Plane::SameSide(const glm::vec3& a, const glm::vec3& b) const { return GetSide(a) == GetSide(b); }

glm::vec3 Plane::ClosestPointOnPlane(const glm::vec3& point) const {
    return point - normal * GetDistanceToPoint(point);
}

Plane Plane::flipped() const { return Plane(-normal, -distance); }

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float facing = glm::dot(ray.direction, normal);
    const float along = -GetDistanceToPoint(ray.origin);
    if (std::fabs(facing) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    // A ray from height 5 straight down onto y = 0 has along = -5 and facing = -1, so enter = 5.
    // An origin on the plane gives 0 and counts as a miss.
    enter = along / facing;
    return enter > 0.0f;
}

}  // namespace engine
