#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// Shows and hides the development overlays (its child "Overlay") on a key, F3 by default.
/// They start hidden: a player never sees them unless he asks.
class DebugOverlaySwitch : public engine::Serializable<DebugOverlaySwitch> {
public:
    /// The key code that toggles the overlays.
    int key = 284;
    engine::Ref<engine::GameObject> overlay;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void Update() override;
};
