/*
 * Runs the home menu: it turns taps on named child objects into trips to other screens, a graphics
 * menu or the start of a run. Awake looks the objects up and hooks their taps; Enabled refreshes
 * what may have changed while the screen was away and subscribes to message popups, and OnDisable
 * ends that subscription. Update handles deep links and BACK. The missions and prize wheel screens
 * are handed callbacks that bring the player back, whereas Exit fades into the game and latches
 * exiting_, which nothing here clears.
 */
#include "screens/FrontScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Slider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "online/BriskoMessages.h"
#include "online/DeepLinks.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "screens/LoadingBackground.h"
#include "screens/MissionScreen.h"
#include "screens/NotificationPopup.h"
#include "screens/PlateAnimatorController.h"
#include "screens/ScreenChildren.h"
#include "shop/PrizeWheelScreen.h"
#include "ui/Fader.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

void FrontScreen::Awake() {
    engine::Transform* self = &transform();
    (void)ScreenChildren::OnClick(self, "Tabs/Play", [this] { Exit(); });
    (void)ScreenChildren::OnClick(self, "Tabs/Missions", [this] { OpenMissions(); });
    (void)ScreenChildren::OnClick(self, "Tabs/Me", [] { Navigate(static_cast<int>(ScreenManagerMain::Screen::Me), -1); });
    (void)ScreenChildren::OnClick(self, "Tabs/PrizeWheel", [] { OpenPrizeWheel(); });
    (void)ScreenChildren::OnClick(self, "Tabs/Shop", [] { Navigate(static_cast<int>(ScreenManagerMain::Screen::Shop), -1); });
    (void)ScreenChildren::OnClick(self, "Settings", [] {
        Navigate(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Settings));
    });
    // The reference is kept for the popup handler added in Enabled. With no such object it stays
    // empty and arriving popups are dropped.
    if (engine::GameObject* dialog = ScreenChildren::Object(self, "NotificationDialog")) {
        notificationPopup = dialog->GetComponent<NotificationPopup>();
        dialog->SetActive(false);
    }
    (void)ScreenChildren::OnClick(self, "Present", [] {
        if (HomeScreen::instance != nullptr) HomeScreen::instance->OpenPresent();
    });
    graphicsMenu = ScreenChildren::Object(self, "GraphicsSlider");
    graphicsDismiss = ScreenChildren::Object(self, "GraphicsBG");
    // A missing menu or slider leaves graphicsQlty empty; the refresh and the focus step both test
    // for that.
    if (engine::GameObject* menu = graphicsMenu.get()) {
        if (engine::Transform* slider = menu->transform().Find("Slider"))
            graphicsQlty = slider->gameObject().GetComponent<engine::Slider>();
    }
    if (engine::Slider* slider = graphicsQlty.get()) {
        // The range is set before RefreshQualitySlider puts the stored value in, so the default of
        // 4 lies inside it. The listener drops fractions: a value of 2.9 is stored as 2.
        slider->minValue = 0.0f;
        slider->maxValue = 4.0f;
        slider->onValueChanged.AddListener(
            [](float value) { engine::Prefs::SetInt(QUALITY_KEY, static_cast<int>(value)); });
    }
    RefreshQualitySlider();
    (void)ScreenChildren::OnClick(self, "Graphics", [this] { ShowGraphicsMenu(true); });
    (void)ScreenChildren::OnClick(self, "GraphicsBG", [this] { ShowGraphicsMenu(false); });
    // Starts closed whatever the layout says; passing false also leaves the gamepad focus alone.
    ShowGraphicsMenu(false);
}

void FrontScreen::RefreshQualitySlider() {
    // Sets the value without firing the listener from Awake, which would write the preference
    // back. With nothing stored the slider stands at 4 and the key stays unwritten.
    if (engine::Slider* slider = graphicsQlty.get())
        slider->SetValueWithoutNotify(static_cast<float>(engine::Prefs::GetInt(QUALITY_KEY, QUALITY_DEFAULT)));
}

void FrontScreen::ShowGraphicsMenu(bool shown) {
    ScreenChildren::SetActive(graphicsMenu.get(), shown);
    ScreenChildren::SetActive(graphicsDismiss.get(), shown);
    // Gamepad focus moves to the slider only on opening; closing picks no new target.
    if (engine::Slider* slider = graphicsQlty.get(); shown && slider)
        Gamepad::SetFirstButtonForNavigation(slider);
}

void FrontScreen::Navigate(int screen, int subScreen) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Select);
    if (ScreenManagerMain::instance != nullptr) ScreenManagerMain::instance->Open(screen, subScreen);
}

void FrontScreen::Enabled() {
    if (PlateAnimatorController* plates = PlateAnimatorController::instance) plates->GotoHome();
    RefreshQualitySlider();
    // A negative id means not subscribed. The test keeps a second Enabled from adding another
    // handler, which would show each popup twice.
    if (popupHandler_ < 0)
        popupHandler_ = BriskoMessages::showPopup.Add([this](const BriskoMessages::Popup& popup) {
            if (NotificationPopup* dialog = notificationPopup.get()) dialog->Show(popup);
        });
    if (HomeScreen::instance != nullptr && GameData::IsLoaded()) HomeScreen::instance->RefreshPresent();
    // No notification shows before the player has finished the first-run tutorial.
    ScreenChildren::SetActive(ScreenChildren::Object(&transform(), "NotificationArea"),
                              GameData::IsLoaded() && GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay));
}

void FrontScreen::OnDisable() {
    // The handler captures this screen, so it goes when the screen is disabled; the reset to -1
    // lets the next Enabled subscribe again.
    if (popupHandler_ >= 0) BriskoMessages::showPopup.Remove(popupHandler_);
    popupHandler_ = -1;
}

void FrontScreen::Update() {
    DeepLinks::DoDeepPendingDeeplinks();
    // BACK closes an open message first; only then does it send the app away.
    const NotificationPopup* dialog = notificationPopup.get();
    // One press does one thing, in this order: an open message keeps it, else an open graphics
    // menu closes, else the app is sent away.
    if (!Gamepad::GetButtonDown(Gamepad::Button::BACK) || (dialog != nullptr && dialog->TakesBack())) return;
    if (const engine::GameObject* menu = graphicsMenu.get(); menu && menu->activeSelf())
        ShowGraphicsMenu(false);
    else
        Global::AndroidQuit();
}

void FrontScreen::OpenMissions() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Select);
    ScreenManagerMain* root = ScreenManagerMain::instance;
    if (root == nullptr) return;
    root->Open(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Missions));
    // Looked up after the page is opened. If there is none, the page stays open without a callback
    // to the menu.
    if (MissionScreen::instance == nullptr) return;
    MissionScreen::instance->Show([] {
        if (ScreenManagerMain::instance != nullptr)
            ScreenManagerMain::instance->Open(static_cast<int>(ScreenManagerMain::Screen::Home),
                                              static_cast<int>(HomeScreen::Screen::Front));
    });
}

void FrontScreen::OpenPrizeWheel() {
    Navigate(static_cast<int>(ScreenManagerMain::Screen::PrizeWheel), -1);
    if (PlateAnimatorController* plates = PlateAnimatorController::instance) plates->GotoWheel();
    PrizeWheelScreen* wheel = PrizeWheelScreen::instance;
    if (wheel == nullptr) return;
    // The first callback undoes the GotoWheel step before it reopens the menu. The second picks a
    // tab by a case-sensitive search: an id containing "Board" gives 1, one with only "board"
    // gives 0.
    wheel->Show(
        [] {
            if (PlateAnimatorController* plates = PlateAnimatorController::instance) plates->GotoHome();
            if (ScreenManagerMain::instance != nullptr)
                ScreenManagerMain::instance->Open(static_cast<int>(ScreenManagerMain::Screen::Home),
                                                  static_cast<int>(HomeScreen::Screen::Front));
        },
        [](const std::string& prizeID) {
            // A won board part opens the boards tab, anything else the costumes.
            const int tab = prizeID.find("Board") != std::string::npos ? 1 : 0;
            if (ScreenManagerMain::instance != nullptr)
                ScreenManagerMain::instance->Open(static_cast<int>(ScreenManagerMain::Screen::Me), tab);
        });
}

void FrontScreen::Exit() {
    if (exiting_) return;
    exiting_ = true;
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = false;
    // The slideshow covers the menu from the tap on and stays through the loads; the level
    // removes it when it shows.
    if (engine::GameObject* loading = engine::GameObject::Find(LoadingBackground::SCREEN_OBJECT))
        if (engine::Transform* slideshow = loading->transform().Find("Slideshow"))
            slideshow->gameObject().SetActive(true);
    // Captures nothing, so it can run after the fade without relying on this screen. The scene is
    // configured before it is loaded; with no fader both happen at once.
    auto load = [] {
        GameManager::ConfigureNextScene();
        GameManager::LoadGameScene();
    };
    if (Fader::instance)
        Fader::instance->FadeOut(0.2f, true, load);
    else
        load();
}
