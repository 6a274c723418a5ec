#pragma once

#include "engine/math/Ray.h"

#include <glm/vec3.hpp>

namespace engine {

/// The plane of points p with dot(normal, p) + distance == 0 (normal of unit length).
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    /// Through `point` facing `inNormal` (normalised here).
    Plane(const glm::vec3& inNormal, const glm::vec3& point);
    /// Facing `inNormal` (normalised here) with signed distance `d` from the origin along -normal.
    Plane(const glm::vec3& inNormal, float d);
    /// Through three points, facing along cross(b - a, c - a) normalised.
    Plane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

    /// Signed distance of `point`: positive on the side the normal faces.
    [[nodiscard]] float GetDistanceToPoint(const glm::vec3& point) const;
    /// True when `point` lies on the side the normal faces (strictly).
    [[nodiscard]] bool GetSide(const glm::vec3& point) const;
    [[nodiscard]] bool SameSide(const glm::vec3& a, const glm::vec3& b) const;
    /// The foot of the perpendicular from `point` onto the plane.
    [[nodiscard]] glm::vec3 ClosestPointOnPlane(const glm::vec3& point) const;
    /// The same plane facing the other way.
    [[nodiscard]] Plane flipped() const;

    /// Where `ray` meets the plane. True with `enter` = the distance along the ray when it
    /// hits ahead; false when it is parallel (enter = 0) or the plane is behind it (enter =
    /// the negative distance).
    [[nodiscard]] bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
