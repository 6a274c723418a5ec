#pragma once
// What the skater reads of the street section under it.

#include <glm/vec3.hpp>

class MovementOverrideConfigData;

/// The street section under the rider, as the skate controller sees it: the street's forward at
/// a point and the section's own speed settings. The street's section component implements it
/// beside its own base (`engine::Ref<SkaterSection>` follows the component's life).
class SkaterSection {
public:
    virtual ~SkaterSection() = default;
    /// The street's forward (unit vector) at world point `position`.
    [[nodiscard]] virtual glm::vec3 GetForward(glm::vec3 position) const = 0;
    /// The section's speed override, or null to ride on the board's own settings.
    [[nodiscard]] virtual const MovementOverrideConfigData* movementOverride() const = 0;
};
