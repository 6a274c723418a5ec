#pragma once
// What the skater's effects and boosters read of the street under the player's skater.

#include <glm/vec3.hpp>

/// The street at a point, from the player's current section.
class SkaterStreet {
public:
    SkaterStreet() = delete;
    /// The street's forward at `position`; +z without a section.
    [[nodiscard]] static glm::vec3 Forward(glm::vec3 position);
    /// The street's path point at `position`; `position` itself where no section can tell.
    [[nodiscard]] static glm::vec3 PathPosition(glm::vec3 position);
    /// The unit vector along world x from `position` towards the path (zero on it).
    [[nodiscard]] static glm::vec3 TowardsPath(glm::vec3 position);
};
