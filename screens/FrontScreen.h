#pragma once

#include "ui/UIScreen.h"

/// The front end's main menu: its "Tabs/Play" button starts a run.
class FrontScreen : public engine::Serializable<FrontScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

    /// Starts a run: the menu stops taking input at once, the view fades out over 0.2 s, then the
    /// next level is configured and loaded. A second press during the fade does nothing.
    void Exit();

protected:
    void Awake() override;

private:
    bool exiting_ = false;
};
