#pragma once

#include "world/ConditionFlags.h"
#include "world/WorldSection.h"

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <string>

/// Shows or hides its object by the mode bits the section rules attached to its section's name:
/// `modeRequirements` are mode labels separated by blanks, a leading '!' excluding one. Hidden
/// at generation when unmet; shown again when the section is torn down.
class SectionModeProp : public engine::Serializable<SectionModeProp> {
public:
    std::string modeRequirements;
    /// Computed from `modeRequirements` with the section rules' mode labels at creation; labels
    /// the rules do not define are ignored.
    ConditionFlags modeRequirementFlags;

    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "modeRequirements", modeRequirements); }

    /// The owning section, or null while unregistered.
    [[nodiscard]] WorldSection* section() const { return section_->get(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Generate();
    void TearDown();

    ResetOnCopy<engine::Ref<WorldSection>> section_;
};
