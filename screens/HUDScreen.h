#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace engine {
class Animator;
class GameObject;
class Text;
} // namespace engine
class Pickup;
class TweenSet;

/// The in-run heads-up display: pause and screenshot buttons, the replay feedback line, the ghost
/// marker, the crash-effect icon, the first-run tutorial, the cinematic black bars, the widget
/// group and the title logo. The bars, widgets and logo are the children "BlackBars", "Widgets"
/// and "Logo", shown and hidden at once. The ghost marker stays hidden: the ghost's rider is
/// not drawn in the street yet.
class HUDScreen : public engine::Serializable<HUDScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Text> feedbackText;
    engine::Ref<engine::Animator> feedbackTextAnimator;
    engine::Ref<engine::GameObject> feedbackObject;
    engine::Ref<engine::GameObject> ghostMarker;
    engine::Ref<engine::Text> ghostMarkerText;
    engine::Ref<engine::GameObject> screenshotButton;
    engine::Ref<engine::GameObject> tutorialRoot;
    engine::Ref<engine::Text> tutorialText;
    engine::Ref<engine::GameObject> tutorialObject;
    /// The lesson's prompt animator on "Tutorial" (parameters "Show", "Hide", "Tap", "Hold").
    engine::Ref<engine::Animator> tutorialAnimator;
    /// The in-run widget group, faded in and out as one (the one on the HUD's own object when the
    /// scene names none; without either, the child "Widgets" is switched on and off).
    engine::Ref<TweenSet> widgets;
    /// One icon per crash-effect type 0 to 3 (null where the layout lacks it).
    std::array<engine::Ref<engine::GameObject>, 4> crashEffectObjs;

    /// Whether the black bars are shown.
    [[nodiscard]] bool isCinematicMode() const { return cinematicMode_; }
    /// Black bars shown at once (intro, ghost-race start).
    void StartCinematicMode();
    /// Black bars hidden (play start, tutorial).
    void EndCinematicMode();
    /// Shows or hides the widget group (`immediate` matters once the group animates).
    void ShowWidgets(bool show, bool immediate);
    [[nodiscard]] bool widgetsShown() const { return widgetsShown_; }
    void ShowLogo(bool show, bool immediate);

    void InitTutorial();
    void SkipTutorial();
    void CompleteTutorial();
    /// Shows the tutorial text box with `text`.
    void SetTutorialText(const std::string& text);

    /// Opens the pause menu and stops time.
    void Pause();
    /// Shows `text` as the feedback line and restarts its animation ("Reset").
    void DisplayFeedbackText(const std::string& text);
    /// A collected pickup: only a "crasheffect" pickup changes the icons, to the effect it shows.
    void PickedUpCrashEffect(Pickup& pickup, engine::GameObject* context);
    /// Icon i shows exactly when i == `crashEffectIndex`; -1 hides all four.
    void UpdateCrashEffectDisplay(int crashEffectIndex);

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;

private:
    bool cinematicMode_ = false;
    bool widgetsShown_ = false;
    int pickupHandler_ = -1;
};
