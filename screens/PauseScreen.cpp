/*
 * Runs the pause menu, the countdown back to play and the two ways out of the run. Resume only
 * fixes an end time; Update then counts towards it on the unscaled clock, which keeps running
 * while the game is paused, and at zero unpauses the game and hides the screen. Leaving closes the
 * replay recording first and changes the scene after the fade.
 */
#include "screens/PauseScreen.h"

#include <cmath>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "replay/SkaterReplayManager.h"
#include "screens/ScreenChildren.h"
#include "ui/Fader.h"
#include "ui/Gamepad.h"

namespace {
void Play(SoundType type) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(type);
}
} // namespace

void PauseScreen::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "resumeWaitTime", resumeWaitTime); }

void PauseScreen::Awake() {
    engine::Transform* self = &transform();
    countdownTxt = ScreenChildren::TextAt(self, "Countdown");
    menu_ = ScreenChildren::Object(self, "Buttons");
    (void)ScreenChildren::OnClick(self, "Buttons/Home", [this] { Exit(false); });
    (void)ScreenChildren::OnClick(self, "Buttons/Resume", [this] { Resume(); });
    (void)ScreenChildren::OnClick(self, "Buttons/Restart", [this] { Exit(true); });
}

void PauseScreen::Enabled() {
    unpausing = false;
    // Needed on every showing: the last Resume left the menu hidden.
    ScreenChildren::SetActive(menu_.get(), true);
    if (countdownTxt) countdownTxt->SetEnabled(false);
}

void PauseScreen::Resume() {
    unpausing = true;
    // No countdown starts at -1, so the first frame counts as a change and shows and beeps its
    // number.
    currentNumber = -1;
    resumeTime = engine::Time::unscaledTime() + resumeWaitTime;
    if (countdownTxt) countdownTxt->SetEnabled(true);
    ScreenChildren::SetActive(menu_.get(), false);
}

void PauseScreen::Update() {
    if (!unpausing) {
        // Read only while no countdown runs, so a second press cannot restart it.
        if (Gamepad::GetButtonDown(Gamepad::Button::BACK) || Gamepad::GetButtonDown(Gamepad::Button::MENU)) Resume();
        return;
    }
    // Rounding up shows whole seconds still to go: 2.4 s left reads 3, and 0 appears only once the
    // time is up.
    const int n = static_cast<int>(std::ceil(resumeTime - engine::Time::unscaledTime()));
    // Many frames share a number; this limits the text change and the beep to one for each.
    if (n != currentNumber) {
        currentNumber = n;
        if (countdownTxt) countdownTxt->SetText(std::to_string(n));
        Play(SoundType::CountBeep);
    }
    if (n <= 0) {
        GameManager::Pause(false);
        unpausing = false;
        gameObject().SetActive(false);
    }
}

void PauseScreen::Exit(bool restart) {
    // The menu stays usable during the fade, so a second press must not start another exit.
    if (exiting_) return;
    exiting_ = true;
    SkaterReplayManager::NotifyOnGameEnd();
    // Captures only the choice, not the screen, and looks the manager up when it runs, because the
    // fade may end after either is gone.
    auto leave = [restart] {
        GameManager* manager = GameManager::instance;
        if (manager == nullptr) return;
        if (restart) {
            GameManager::bSkipToGame = true;
            manager->Restart(false, true);
        } else {
            manager->ToHome();
        }
    };
    if (Fader::instance != nullptr)
        Fader::instance->FadeOut(0.2f, true, std::move(leave));
    else
        leave();
}

void PauseScreen::OnClick_DebugItems() {
    GameData::AddPresentKeys(500);
    GameData::AddPresentCoins(5000);
    (void)GameData::Save();
    Play(SoundType::CoinPickup);
}

void PauseScreen::OnClick_ResetTutorial() { GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay, false); }

void PauseScreen::OnClick_ResetIntroWatched() { GameData::SetFlag(GameData::GameFlag::WatchedCutscene, false); }
