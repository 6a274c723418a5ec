#pragma once

#include "skater/MovementOverrideConfigData.h"
#include "skater/SkaterSection.h"
#include "world/WorldSection.h"

#include <glm/vec3.hpp>

#include <memory>

/// The section type the rider moves on: a travel direction from marker to marker and an optional
/// movement override for the skate physics.
class SkaterWorldSection : public engine::Serializable<SkaterWorldSection, WorldSection>, public SkaterSection {
public:
    /// Unit vector from the start marker's world position to the end marker's, taken at every
    /// set-up (a reversed section points back along the street, towards -z).
    glm::vec3 sectionDirection{0.0f, 0.0f, 1.0f};
    /// Per-section cruise speed, top speed and over-speed slope, or none.
    std::shared_ptr<MovementOverrideConfigData> configOverride;

    void VisitFields(engine::FieldVisitor& v);

    void Setup() override;

    /// How far along the section `position` lies: its projection from the start marker on
    /// `sectionDirection` over `sectionLength`; 0 when negative, not clamped above (above 1 the
    /// skater has moved on to the next section).
    [[nodiscard]] float SectionProgress(glm::vec3 position) const;
    /// The point between the two markers at `SectionProgress`, clamped to the segment.
    [[nodiscard]] glm::vec3 GetPathPosition(glm::vec3 position) const;
    /// The street's forward at `position`: `sectionDirection`.
    [[nodiscard]] glm::vec3 GetForward(glm::vec3 position) const override;
    /// `configOverride`, for the skate step.
    [[nodiscard]] const MovementOverrideConfigData* movementOverride() const override { return configOverride.get(); }
};
