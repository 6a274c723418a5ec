/*
 * Runs the settings page: Awake finds the child objects by path, brings the two switches in line
 * with the audio state and attaches the click handlers. Enabled then refreshes what may have
 * changed since the page was last open. A restore runs from RestorePurchases through the store's
 * callback to OnRestored, with the button's interactable flag marking a request in progress.
 * Lookups may find nothing, so the stored references are tested before use.
 */
#include "screens/SettingsScreen.h"

#include "core/GameData.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "screens/ScreenChildren.h"
#include "store/StoreManager.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

#ifndef ZS_VERSION
// Applies only when the build does not define ZS_VERSION itself.
#define ZS_VERSION "1.0"
#endif

namespace {
void Play(SoundType sound) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(sound);
}

void OpenHome(HomeScreen::Screen screen) {
    if (ScreenManagerMain* root = ScreenManagerMain::instance)
        root->Open(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(screen));
}

// Gives null both when the path leads to no object and when the object lacks a T, so callers need
// a single test.
template <typename T>
T* At(engine::Transform* root, const char* path) {
    engine::GameObject* object = ScreenChildren::Object(root, path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}
}  // namespace

void SettingsScreen::Awake() {
    engine::Transform* self = &transform();
    sound = At<engine::Toggle>(self, "Grid/Audio/Sound");
    music = At<engine::Toggle>(self, "Grid/Audio/Music");
    restorePurchases = At<engine::Button>(self, "Grid/RestorePurchases");
    restorePurchasesNotification = ScreenChildren::Object(self, "Grid/RestorePurchases/Note");
    restorePurchasesNotificationText = restorePurchasesNotification
                                           ? restorePurchasesNotification->GetComponentInChildren<engine::Text>(true)
                                           : nullptr;
    adsRemovedObj = ScreenChildren::Object(self, "AdsRemoved");

    // The switches show the muted state, set before their handlers so that no sound plays.
    if (engine::Toggle* t = sound.get()) {
        // The switch is the inverse of the setting: with sound enabled it starts off, and turning
        // it on passes muted = true, which ends in EnableSound(false).
        t->SetIsOnWithoutNotify(!AudioManager::IsSoundEnabled());
        t->onValueChanged.AddListener([](bool muted) {
            // Requested before the setting changes, so the click that mutes is asked for while
            // effects are still on.
            Play(SoundType::UI_Select);
            if (AudioManager::instance != nullptr) AudioManager::instance->EnableSound(!muted);
        });
    }
    if (engine::Toggle* t = music.get()) {
        t->SetIsOnWithoutNotify(!AudioManager::IsMusicEnabled());
        t->onValueChanged.AddListener([](bool muted) {
            Play(SoundType::UI_Select);
            if (AudioManager::instance != nullptr) AudioManager::instance->EnableMusic(!muted);
        });
    }
    if (engine::Button* b = restorePurchases.get()) b->onClick.AddListener([this] { RestorePurchases(); });
    (void)ScreenChildren::OnClick(self, "Grid/MoreGames", [] {
        OpenHome(HomeScreen::Screen::Brisko);
        Play(SoundType::UI_Select);
    });
    (void)ScreenChildren::OnClick(self, "Grid/Credits", [] {
        OpenHome(HomeScreen::Screen::Credits);
        Play(SoundType::UI_Select);
    });
    (void)ScreenChildren::OnClick(self, "Back", [this] { Back(); });
    ScreenChildren::SetText(self, "Version/Outline/Text", Translation::Format("common.version", {ZS_VERSION}));
}

// Hides the note left by an earlier restore and reads the paid state again on each opening.
void SettingsScreen::Enabled() {
    ScreenChildren::SetActive(restorePurchasesNotification.get(), false);
    ScreenChildren::SetActive(adsRemovedObj.get(), GameData::HasPaidToRemoveAds());
}

void SettingsScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) Back();
}

void SettingsScreen::RestorePurchases() {
    engine::Button* button = restorePurchases.get();
    // A button that is off means a restore is still pending, so a second request is dropped.
    if (button != nullptr && !button->interactable()) return;
    Play(SoundType::UI_Select);
    // Switched off before the store is called, so that even an immediate answer turns it back on
    // last.
    if (button != nullptr) button->SetInteractable(false);
    // The callback holds a Ref and tests it, because the answer may come after the screen is gone.
    StoreManager::RestorePurchases([self = engine::Ref<SettingsScreen>(this)](bool success) {
        if (SettingsScreen* screen = self.get()) screen->OnRestored(success);
    });
}

void SettingsScreen::OnRestored(bool success) {
    // Comes before the success test so that a failed restore can be tried again.
    if (engine::Button* button = restorePurchases.get()) button->SetInteractable(true);
    if (!success) {
        Play(SoundType::UI_Error);
        return;
    }
    if (engine::Text* note = restorePurchasesNotificationText.get())
        note->SetText(Translation::Get("settings.restorepurchasesnote"));
    ScreenChildren::SetActive(restorePurchasesNotification.get(), true);
}

void SettingsScreen::Back() {
    OpenHome(HomeScreen::Screen::Front);
    Play(SoundType::UI_Button_Back);
}
