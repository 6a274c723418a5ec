#pragma once

#include "engine/canvas/PointerInputModule.h"
#include "engine/resources/Serializable.h"

/// Touches only, with no mouse emulation; forgets all pointer state and the selection after
/// each touch release.
class BriskoTouchInputModule : public engine::Serializable<BriskoTouchInputModule, engine::PointerInputModule> {
public:
    ~BriskoTouchInputModule() override;
    void VisitFields(engine::FieldVisitor& v);

    /// Always ask to be the active module (also reads as "allow activation on standalone").
    bool forceModuleActive = false;

    void UpdateModule() override {}
    [[nodiscard]] bool IsModuleSupported() override;
    [[nodiscard]] bool ShouldActivateModule() override;
    void Process() override;
    void DeactivateModule() override;
};
