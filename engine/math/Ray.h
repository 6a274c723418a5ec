#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    /// `direction` is normalised here (a zero direction stays zero).
    Ray(const glm::vec3& origin, const glm::vec3& direction);

    /// The point `distance` along the ray.
    [[nodiscard]] glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
