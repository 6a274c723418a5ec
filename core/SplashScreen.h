#pragma once

#include <functional>

#include "ui/UIScreen.h"

/// The title screen of the home scene: the first showing in a process waits for a tap, every
/// later showing moves on to the home screen by itself, once. Each frame it looks for a pending
/// deep link. A key or a pad button starts like a tap, one frame later.
class SplashScreen : public engine::Serializable<SplashScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline bool bDeeplinksRegistered = false;
    /// Registers the handlers of the deep-link commands ("replay", "facebook"); the social
    /// screen fills it. Runs once per process, at the first showing, after the scheme is set.
    static inline std::function<void()> registerDeeplinkHandlers;
    static inline bool hasShown = false;
    bool autoSkipped = false;

private:
    /// A key asked to start: the home screen opens next frame, so the same key press does not
    /// also press the menu's first button.
    bool keyStartPending_ = false;

protected:
    void Enabled() override;
    void Update() override;
};
