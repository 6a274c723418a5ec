/*
 * Drives the in-run display from references that Awake looks up by child path. Each activation
 * subscribes to replay feedback and pickups, chooses whether the tutorial runs and brings the
 * crash-effect icon up to date; deactivation undoes the subscriptions. From then on feedback and
 * pickups arrive through those callbacks, while Update handles only the pause buttons. Children
 * that the layout lacks stay null, and the methods test for that before they use them.
 */
#include "screens/HUDScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "replay/SkaterReplayManager.h"
#include "screens/PauseScreen.h"
#include "screens/ScreenChildren.h"
#include "skater/CrashEffectPickup.h"
#include "skater/PickupManager.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "ui/Gamepad.h"
#include "ui/TweenSet.h"

namespace {
/// The icons' child names: the crash-effect type names 0 to 3.
constexpr std::array<const char*, 4> CRASH_EFFECT_NAMES{"HamsterBall", "LowGravity", "RocketPack", "BombBoost"};
} // namespace

void HUDScreen::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "widgets", widgets); }

void HUDScreen::Awake() {
    engine::Transform* self = &transform();
    if (!widgets) widgets = gameObject().GetComponent<TweenSet>();
    feedbackObject = ScreenChildren::Object(self, "Feedback");
    if (feedbackObject) {
        feedbackTextAnimator = feedbackObject->GetComponent<engine::Animator>();
        feedbackText = feedbackObject->GetComponentInChildren<engine::Text>(true);
    }
    ghostMarker = ScreenChildren::Object(self, "GhostMarker");
    ghostMarkerText = ScreenChildren::TextAt(self, "GhostMarker/Text");
    ScreenChildren::SetActive(ghostMarker.get(), false);
    screenshotButton = ScreenChildren::Object(self, "Screenshot");
    (void)ScreenChildren::OnClick(self, "Screenshot", [] {
        if (GameManager::instance != nullptr) GameManager::instance->ScreenshotMode();
    });
    tutorialRoot = ScreenChildren::Object(self, "Tutorial/TextBG");
    tutorialText = ScreenChildren::TextAt(self, "Tutorial/TextBG/Text");
    tutorialObject = ScreenChildren::Object(self, "Tutorial");
    if (tutorialObject) tutorialAnimator = tutorialObject->GetComponent<engine::Animator>();
    (void)ScreenChildren::OnClick(self, "Pause", [this] { Pause(); });
    // The position in the name list is the effect's number, so the order of the names matters:
    // effect 2 shows the icon named RocketPack.
    for (std::size_t i = 0; i < CRASH_EFFECT_NAMES.size(); ++i)
        crashEffectObjs[i] = ScreenChildren::Object(self, std::string("CrashEffect/Icons/") + CRASH_EFFECT_NAMES[i]);
}

void HUDScreen::Enabled() {
    // This is a single slot, not a list: assigning it replaces an earlier receiver. The lambda
    // holds a bare this, which is why OnDisable empties the slot.
    SkaterReplayManager::OnFeedback = [this](const std::string& text) { DisplayFeedbackText(text); };
    if (GameData::IsLoaded()) {
        // The flag can only be asked once the game data is loaded. A replay being watched or raced
        // skips the lesson even for a player who has not seen it yet.
        if (GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay) || SkaterReplayManager::ChallengingReplay ||
            SkaterReplayManager::PlayingReplay) {
            SkipTutorial();
        } else {
            InitTutorial();
        }
    }
    // The pickup handler hears only of pickups made while it is registered, so the icon is first
    // set from the rider's present effect. Without a rider, -1 hides the icons.
    const Rider* rider = Skater::Instance != nullptr ? Skater::Instance->rider.get() : nullptr;
    UpdateCrashEffectDisplay(rider != nullptr ? static_cast<int>(rider->crashEffect) : -1);
    // A negative id means that no handler is registered, so a repeated call cannot add a second
    // one.
    if (PickupManager::instance != nullptr && pickupHandler_ < 0)
        pickupHandler_ = PickupManager::instance->RegisterHandler(
            [this](Pickup& pickup, engine::GameObject* context) { PickedUpCrashEffect(pickup, context); });
}

void HUDScreen::OnDisable() {
    SkaterReplayManager::OnFeedback = {};
    // Removed again, so that each activation leaves exactly one handler and none outlives the
    // display.
    if (PickupManager::instance != nullptr && pickupHandler_ >= 0) PickupManager::instance->DeregisterHandler(pickupHandler_);
    // Reset even when the pickup manager is already gone, because an old id would stop the next
    // activation from registering.
    pickupHandler_ = -1;
}

void HUDScreen::Update() {
    // The pause screen is looked up only on a press: the search walks every screen.
    if (!Gamepad::GetButtonDown(Gamepad::Button::BACK) && !Gamepad::GetButtonDown(Gamepad::Button::MENU)) return;
    GameManager* manager = GameManager::instance;
    PauseScreen* pause = manager != nullptr && manager->screens ? manager->screens->Get<PauseScreen>() : nullptr;
    // With the pause screen already showing, the press is left alone. If none exists, Pause still
    // runs and stops the game.
    if (pause == nullptr || !pause->isShowing()) Pause();
}

void HUDScreen::StartCinematicMode() {
    cinematicMode_ = true;
    ScreenChildren::SetActive(ScreenChildren::Object(&transform(), "BlackBars"), true);
}

void HUDScreen::EndCinematicMode() {
    cinematicMode_ = false;
    ScreenChildren::SetActive(ScreenChildren::Object(&transform(), "BlackBars"), false);
}

void HUDScreen::ShowWidgets(bool show, bool immediate) {
    // Records what was asked for, so widgetsShown changes at once even while the group is still
    // fading.
    widgetsShown_ = show;
    TweenSet* group = widgets.get();
    if (group == nullptr) {
        ScreenChildren::SetActive(ScreenChildren::Object(&transform(), "Widgets"), show);
    } else if (immediate) {
        show ? group->ShowImmediate() : group->HideImmediate();
    } else {
        show ? group->Show() : group->Hide();
    }
}

void HUDScreen::ShowLogo(bool show, bool) { ScreenChildren::SetActive(ScreenChildren::Object(&transform(), "Logo"), show); }

// Hides the widgets without a fade and keeps the text box closed until the first SetTutorialText.
// CompleteTutorial is the counterpart that fades the widgets back in.
void HUDScreen::InitTutorial() {
    ScreenChildren::SetActive(tutorialObject.get(), true);
    ShowWidgets(false, true);
    if (tutorialText) tutorialText->SetText("");
    ScreenChildren::SetActive(tutorialRoot.get(), false);
}

// Leaves the widgets as they are, since on this path InitTutorial has not hidden them.
void HUDScreen::SkipTutorial() { ScreenChildren::SetActive(tutorialObject.get(), false); }

void HUDScreen::CompleteTutorial() {
    ShowWidgets(true, false);
    ScreenChildren::SetActive(tutorialObject.get(), false);
    if (tutorialText) tutorialText->SetText("");
}

void HUDScreen::SetTutorialText(const std::string& text) {
    ScreenChildren::SetActive(tutorialRoot.get(), true);
    if (tutorialText) tutorialText->SetText(text);
}

void HUDScreen::Pause() {
    GameManager* manager = GameManager::instance;
    if (manager != nullptr && manager->screens)
        if (PauseScreen* pause = manager->screens->Get<PauseScreen>()) pause->gameObject().SetActive(true);
    // Called whether or not a pause screen was found, so the game is paused in either case.
    GameManager::Pause(true);
}

void HUDScreen::DisplayFeedbackText(const std::string& text) {
    // Set before the object is shown, so the previous message does not appear again.
    if (feedbackText) feedbackText->SetText(text);
    ScreenChildren::SetActive(feedbackObject.get(), true);
    if (feedbackTextAnimator) feedbackTextAnimator->SetTrigger("Reset");
}

void HUDScreen::PickedUpCrashEffect(Pickup& pickup, engine::GameObject*) {
    // The type name is checked first and the class second, so a pickup that carries this name but
    // is of another class changes nothing.
    if (pickup.pickupType != "crasheffect") return;
    if (auto* crashPickup = dynamic_cast<CrashEffectPickup*>(&pickup))
        UpdateCrashEffectDisplay(static_cast<int>(crashPickup->activeType()));
}

// Visits each icon, so the one shown before is switched off in the same pass. An index outside 0
// to 3 matches none and hides them all.
void HUDScreen::UpdateCrashEffectDisplay(int crashEffectIndex) {
    for (std::size_t i = 0; i < crashEffectObjs.size(); ++i)
        ScreenChildren::SetActive(crashEffectObjs[i].get(), static_cast<int>(i) == crashEffectIndex);
}
