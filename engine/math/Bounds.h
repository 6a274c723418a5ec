#pragma once

#include "engine/math/Ray.h"

#include <glm/vec3.hpp>

namespace engine {

/// An axis-aligned box by centre and half-size (`extents`, each component >= 0 when valid).
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    /// From the centre and the full size (extents = size / 2).
    Bounds(const glm::vec3& center, const glm::vec3& size);

    [[nodiscard]] glm::vec3 size() const { return extents * 2.0f; }
    [[nodiscard]] glm::vec3 min() const { return center - extents; }
    [[nodiscard]] glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& min, const glm::vec3& max);

    /// Grows the box to hold `point`.
    void Encapsulate(const glm::vec3& point);
    /// Grows the box to hold `other`.
    void Encapsulate(const Bounds& other);
    /// Grows the full size by `amount` on every axis (the extents by half of it).
    void Expand(float amount);

    /// True when `point` is inside or on the surface.
    [[nodiscard]] bool Contains(const glm::vec3& point) const;
    /// True when the boxes overlap or touch.
    [[nodiscard]] bool Intersects(const Bounds& other) const;
    /// True when `ray` meets the box; `distance` is where it enters (0 from inside).
    [[nodiscard]] bool IntersectRay(const Ray& ray, float& distance) const;
    [[nodiscard]] bool IntersectRay(const Ray& ray) const;
    /// The point of the box nearest `point` (the point itself when inside).
    [[nodiscard]] glm::vec3 ClosestPoint(const glm::vec3& point) const;
    /// Squared distance from `point` to the box (0 inside).
    [[nodiscard]] float SqrDistance(const glm::vec3& point) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
