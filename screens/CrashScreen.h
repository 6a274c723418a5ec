#pragma once

#include "ui/UIScreen.h"

/// Shown while the crashed rider comes to rest; its skip button sets `skipped`.
class CrashScreen : public engine::Serializable<CrashScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Set by the skip button; cleared when the screen is switched off.
    bool skipped = false;

protected:
    void OnDisable() override { skipped = false; }
};
