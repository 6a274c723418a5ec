#pragma once

#include "ui/UIScreen.h"

/// The in-run heads-up display: its black cinematic bars and its widget group.
class HUDScreen : public engine::Serializable<HUDScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Shows the black bars at once.
    void StartCinematicMode() { cinematicMode_ = true; }
    /// Hides the black bars (with their animation, when there is one).
    void EndCinematicMode() { cinematicMode_ = false; }
    [[nodiscard]] bool isCinematicMode() const { return cinematicMode_; }
    /// Shows or hides the widget group, at once or animated.
    void ShowWidgets(bool show, bool immediate) {
        (void)immediate;
        widgetsShown_ = show;
    }
    [[nodiscard]] bool widgetsShown() const { return widgetsShown_; }

private:
    bool cinematicMode_ = false;
    bool widgetsShown_ = false;
};
