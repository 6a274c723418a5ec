#include "screens/FrontScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "online/DeepLinks.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "screens/MissionScreen.h"
#include "screens/ScreenChildren.h"
#include "ui/Fader.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

void FrontScreen::Awake() {
    engine::Transform* self = &transform();
    (void)ScreenChildren::OnClick(self, "Tabs/Play", [this] { Exit(); });
    (void)ScreenChildren::OnClick(self, "Tabs/Missions", [this] { OpenMissions(); });
    (void)ScreenChildren::OnClick(self, "Tabs/Me", [] { Navigate(static_cast<int>(ScreenManagerMain::Screen::Me), -1); });
    (void)ScreenChildren::OnClick(self, "Tabs/Shop", [] { Navigate(static_cast<int>(ScreenManagerMain::Screen::Shop), -1); });
    (void)ScreenChildren::OnClick(self, "Settings", [] {
        Navigate(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Settings));
    });
    (void)ScreenChildren::OnClick(self, "Present", [] {
        if (HomeScreen::instance != nullptr) HomeScreen::instance->OpenPresent();
    });
}

void FrontScreen::Navigate(int screen, int subScreen) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Select);
    if (ScreenManagerMain::instance != nullptr) ScreenManagerMain::instance->Open(screen, subScreen);
}

void FrontScreen::Enabled() {
    if (HomeScreen::instance != nullptr && GameData::IsLoaded()) HomeScreen::instance->RefreshPresent();
    // No notification shows before the player has finished the first-run tutorial.
    ScreenChildren::SetActive(ScreenChildren::Object(&transform(), "NotificationArea"),
                              GameData::IsLoaded() && GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay));
}

void FrontScreen::Update() {
    DeepLinks::DoDeepPendingDeeplinks();
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) Global::AndroidQuit();
}

void FrontScreen::OpenMissions() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Select);
    ScreenManagerMain* root = ScreenManagerMain::instance;
    if (root == nullptr) return;
    root->Open(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Missions));
    if (MissionScreen::instance == nullptr) return;
    MissionScreen::instance->Show([] {
        if (ScreenManagerMain::instance != nullptr)
            ScreenManagerMain::instance->Open(static_cast<int>(ScreenManagerMain::Screen::Home),
                                              static_cast<int>(HomeScreen::Screen::Front));
    });
}

void FrontScreen::Exit() {
    if (exiting_) return;
    exiting_ = true;
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = false;
    auto load = [] {
        GameManager::ConfigureNextScene();
        GameManager::LoadGameScene();
    };
    if (Fader::instance)
        Fader::instance->FadeOut(0.2f, true, load);
    else
        load();
}
