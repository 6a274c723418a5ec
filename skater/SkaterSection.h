#pragma once
// What the skater reads of the street section under it.

#include <optional>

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

    // --- What the skater root follows (section tracking and out of bounds) -------------------
    /// 0 at the section's start, 1 at its end, above 1 past it, for the world point `position`.
    /// A section that does not know returns 0 (never passed).
    [[nodiscard]] virtual float SectionProgress(glm::vec3 position) const {
        (void)position;
        return 0.0f;
    }
    /// The section that follows this one in the street, or null.
    [[nodiscard]] virtual SkaterSection* nextSection() const { return nullptr; }
    /// The world position of the section's end point; none (the default) when the section does not
    /// say, and then nothing below it is out of bounds.
    [[nodiscard]] virtual std::optional<glm::vec3> endPointPosition() const { return std::nullopt; }
};
