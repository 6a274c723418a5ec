#pragma once

#include "ui/UIScreen.h"

/// Shown while the crashed rider comes to rest; its skip button (the child "Skip") sets
/// `skipped`, which ends the wait.
class CrashScreen : public engine::Serializable<CrashScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Set by the skip button; cleared when the screen is switched off.
    bool skipped = false;

    void OnClick_Skip() { skipped = true; }

protected:
    void Awake() override;
    void OnDisable() override { skipped = false; }
};
