#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

class WorldSection;

/// A marker in a section's template where the street's atmosphere changes: from its z on, the
/// environment particles and their fog are switched on (Activate) or off (Deactivate). It
/// registers with its section when enabled and joins the controller's list when the section is
/// generated; the section's tear-down takes it out again.
class EnvironmentParticlesFlipper : public engine::Serializable<EnvironmentParticlesFlipper> {
public:
    enum class FlipperState { None = 0, Activate = 1, Deactivate = 2 };

    /// Set in the editor; None markers are ignored.
    FlipperState state = FlipperState::None;
    /// World z in metres, taken when the section is generated.
    float z = 0.0f;

    void VisitFields(engine::FieldVisitor& v);

    /// The section it is bound to, or null while unbound.
    [[nodiscard]] WorldSection* section() const { return section_->get(); }

protected:
    void OnEnable() override;

private:
    ResetOnCopy<engine::Ref<WorldSection>> section_;
};
