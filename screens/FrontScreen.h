#pragma once

#include "ui/UIScreen.h"

/// The front end's main menu: "Tabs/Play" starts a run, "Tabs/Missions" opens the missions
/// screen (its exit comes back here), "Tabs/Me" the customisation menu, "Tabs/Shop" the shop,
/// "Settings" the settings page and "Present" (the present marker) the present page. BACK sends
/// the app to the background. The notification cards ("NotificationArea") show once the
/// first-run tutorial is done.
class FrontScreen : public engine::Serializable<FrontScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

    /// Starts a run: the menu stops taking input at once, the view fades out over 0.2 s, then the
    /// next level is configured and loaded. A second press during the fade does nothing.
    void Exit();
    /// Opens [0, 2] and shows the missions screen; its exit opens [0, 1].
    void OpenMissions();
    /// Plays the select sound, then opens the front-end path [screen, subScreen].
    static void Navigate(int screen, int subScreen);

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;

private:
    bool exiting_ = false;
};
