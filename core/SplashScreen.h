#pragma once

#include "ui/UIScreen.h"

/// The title screen of the home scene: the first showing in a process waits for a tap, every
/// later showing moves on to the home screen by itself, once.
class SplashScreen : public engine::Serializable<SplashScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline bool bDeeplinksRegistered = false;
    static inline bool hasShown = false;
    bool autoSkipped = false;

protected:
    void Enabled() override;
    void Update() override;
};
