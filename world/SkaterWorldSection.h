#pragma once

#include "skater/MovementOverrideConfigData.h"
#include "skater/SkaterSection.h"
#include "world/WorldSection.h"

#include <glm/vec3.hpp>

#include <memory>

class SectionPath;

/// The section type the rider moves on: a travel direction along the street, an optional path
/// curve (the child "SectionPath") and an optional movement override for the skate physics.
/// A section turned to face back is read along the street too (from `GetStartPoint` to
/// `GetEndPoint`), so that the rider moves through it as through any other.
class SkaterWorldSection : public engine::Serializable<SkaterWorldSection, WorldSection>, public SkaterSection {
public:
    /// Unit vector from the section's start along the street to its end, taken at every set-up.
    glm::vec3 sectionDirection{0.0f, 0.0f, 1.0f};
    /// The path curve of the child "SectionPath", or none for a straight section.
    engine::Ref<SectionPath> sectionPath;
    /// Per-section cruise speed, top speed and over-speed slope, or none.
    std::shared_ptr<MovementOverrideConfigData> configOverride;

    void VisitFields(engine::FieldVisitor& v);

    void Setup() override;

    [[nodiscard]] bool hasCustomPath() const { return static_cast<bool>(sectionPath); }

    /// How far along the section `position` lies: its projection from the start on
    /// `sectionDirection` over `sectionLength`; 0 when negative, not clamped above (above 1 the
    /// skater has moved on to the next section).
    [[nodiscard]] float SectionProgress(glm::vec3 position) const override;
    /// The nearest point of the path curve; without one, the point between start and end at
    /// `SectionProgress`, clamped to the segment.
    [[nodiscard]] glm::vec3 GetPathPosition(glm::vec3 position) const;
    /// The street's forward at `position`: the curve's heading at its nearest point, or
    /// `sectionDirection`.
    [[nodiscard]] glm::vec3 GetForward(glm::vec3 position) const override;
    /// `configOverride`, for the skate step.
    [[nodiscard]] const MovementOverrideConfigData* movementOverride() const override { return configOverride.get(); }
    /// The section placed after this one, while both are in the street.
    [[nodiscard]] SkaterSection* nextSection() const override;
    /// The world position of the section's end along the street (`GetEndPoint`).
    [[nodiscard]] std::optional<glm::vec3> endPointPosition() const override;
};
