#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

class NotificationPopup;

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

/// The front end's main menu: "Tabs/Play" starts a run, "Tabs/Missions" opens the missions
/// screen (its exit comes back here), "Tabs/Me" the customisation menu, "Tabs/PrizeWheel" the prize wheel, "Tabs/Shop" the shop,
/// "Settings" the settings page and "Present" (the present marker) the present page. BACK sends
/// the app to the background. The notification cards ("NotificationArea") show once the
/// first-run tutorial is done.
class FrontScreen : public engine::Serializable<FrontScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

    /// The message dialog ("NotificationDialog"): the message service's popups open in it while
    /// this screen is shown.
    engine::Ref<NotificationPopup> notificationPopup;
    /// The graphics menu ("GraphicsSlider"), opened by "Graphics" and closed by a tap beside it
    /// ("GraphicsBG"); its "Slider" sets the stored graphics quality, 0 to 4.
    engine::Ref<engine::GameObject> graphicsMenu;
    engine::Ref<engine::GameObject> graphicsDismiss;
    engine::Ref<engine::Slider> graphicsQlty;

    /// The stored graphics quality's preference and its default (the best).
    static constexpr const char* QUALITY_KEY = "QualitySetting";
    static constexpr int QUALITY_DEFAULT = 4;

    /// Starts a run: the menu stops taking input at once, the view fades out over 0.2 s, then the
    /// next level is configured and loaded. A second press during the fade does nothing.
    void Exit();
    /// Opens [0, 2] and shows the missions screen; its exit opens [0, 1].
    void OpenMissions();
    /// Opens the prize wheel [2]; leaving it comes back here, equipping a prize opens the Me
    /// screen's boards tab (a board prize) or costumes tab.
    static void OpenPrizeWheel();
    /// Shows or hides the graphics menu and the tap-away area behind it.
    void ShowGraphicsMenu(bool shown);
    /// Plays the select sound, then opens the front-end path [screen, subScreen].
    static void Navigate(int screen, int subScreen);

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;
    void OnDisable() override;

private:
    void RefreshQualitySlider();
    bool exiting_ = false;
    int popupHandler_ = -1;
};
