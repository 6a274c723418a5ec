#pragma once

#include "ui/UIScreen.h"

/// The photo-mode screen. Its back action and its abort leave photo mode.
class ScreenshotScreen : public engine::Serializable<ScreenshotScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The photo-mode screen while one exists.
    static inline ScreenshotScreen* instance = nullptr;

    /// When the screen is on, the game manager leaves photo mode; otherwise nothing.
    static void Abort();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
