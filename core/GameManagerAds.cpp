// GameManager: interstitial pacing, muting for ads, the pause and photo mode.

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/TimeScaleController.h"
#include "engine/application/Application.h"
#include "engine/audio/AudioListener.h"
#include "presentation/ActionCamera.h"
#include "presentation/AudioManager.h"
#include "presentation/GameCamera.h"
#include "replay/ScreenshotScreen.h"
#include "replay/SkaterReplayManager.h"
#include "screens/HUDScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ReplayScreen.h"
#include "store/InterstitialAd.h"
#include "ui/UIScreenManager.h"

namespace {

/// The ad clock starts when the pacing is first used.
GameManager::Clock::time_point AdClockNow() {
    const auto now = GameManager::utcNow();
    // An unset clock is stamped with the current moment, so the first interval counted is zero.
    // Without it the whole time since the clock's epoch would land in `timeSinceAd`, and the first
    // interstitial would be due at once.
    if (GameManager::lastAdTime == GameManager::Clock::time_point{}) GameManager::lastAdTime = now;
    return now;
}

} // namespace

// After an interstitial the counter stands at 3, and the next restarts take it to 2, 1 and 0, so
// the third is due unless four foreground minutes pass sooner.
bool GameManager::ApplyInterstitialRule() {
    --gamesUntilAd;
    const auto now = AdClockNow();
    timeSinceAd += now - lastAdTime;
    lastAdTime = now;
    const bool due = !delayInterstitial && (gamesUntilAd <= 0 || timeSinceAd >= TIME_BETWEEN_ADS);
    // Cleared whether or not an interstitial was due, so a delay covers one restart. The game and
    // the time were counted above all the same.
    delayInterstitial = false;
    // `ShowAd` comes last because it has an effect: it runs only when an interstitial is due and
    // ads were not paid away. When it shows nothing, both counters keep their values and the next
    // restart tries again.
    if (!due || GameData::HasPaidToRemoveAds() || !InterstitialAd::ShowAd()) return false;
    gamesUntilAd = GAMES_BETWEEN_ADS;
    timeSinceAd = {};
    return true;
}

void GameManager::OnApplicationPause(bool pausing) {
    const auto now = AdClockNow();
    if (!pausing) {
        // Time in the background never counts towards the interstitial.
        lastAdTime = now;
        return;
    }
    // Going to the background closes the current stretch of foreground time before the player is
    // paused.
    timeSinceAd += now - lastAdTime;
    lastAdTime = now;
    AutomaticPause();
}

void GameManager::AutomaticPause() {
    // The profile must be loaded before its flag is read, so the order of these tests matters.
    if (!isPlaying() || screenshotMode || isPaused() || !GameData::IsLoaded() ||
        !GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay) || !playerHasControl())
        return;
    if (PauseScreen* pause = Screen<PauseScreen>()) pause->Show();
    Pause(true);
}

void GameManager::MuteGame() {
    // Where no time-scale controller lives (the home scene) there is nothing to freeze.
    TimeScaleController* time = TimeScaleController::instance;
    // A second mute would store 10 as the frame rate to restore and the mute's own pause as the
    // player's.
    if (muted || time == nullptr) return;
    muted = true;
    unmutedFrameRate = engine::Application::targetFrameRate();
    // Must be read before `Pause()` below, or `UnmuteGame` would take every mute for one that
    // began paused.
    bPausedBeforeMute = time->isPaused();
    time->Pause();
    engine::Application::SetTargetFrameRate(10);
    engine::AudioListener::SetVolume(0);
}

void GameManager::UnmuteGame() {
    TimeScaleController* time = TimeScaleController::instance;
    if (!muted || time == nullptr) return;
    muted = false;
    if (!bPausedBeforeMute) time->UnPause();
    engine::Application::SetTargetFrameRate(unmutedFrameRate);
    if (AudioManager::IsSoundEnabled()) engine::AudioListener::SetVolume(1);
}

void GameManager::Pause(bool pause) {
    TimeScaleController* time = TimeScaleController::instance;
    if (time == nullptr) return;
    if (pause) {
        time->Pause();
    } else {
        time->UnPause();
    }
}

void GameManager::PauseToggle() { SetPausedFlag(!paused); }

void GameManager::Pause() { SetPausedFlag(true); }

void GameManager::UnPause() { SetPausedFlag(false); }

void GameManager::SetPausedFlag(bool value) {
    if (paused == value) return;
    // Written before the event, so listeners that ask `isPaused()` see the new value.
    paused = value;
    if (paused) {
        onPaused.Invoke();
    } else {
        onUnPaused.Invoke();
    }
}

void GameManager::ScreenshotMode() {
    screenshotMode = !screenshotMode;
    // Decides which pair is swapped: the heads-up display and follow camera in a run, the replay
    // screen and action camera in a replay.
    const bool replay = SkaterReplayManager::PlayingReplay;
    ScreenshotScreen* photo = Screen<ScreenshotScreen>();
    if (screenshotMode) {
        if (photo != nullptr) photo->Show();
        if (!replay) {
            if (HUDScreen* hud = Screen<HUDScreen>()) hud->Hide();
            if (GameCamera::Instance != nullptr) GameCamera::Instance->gameObject().SetActive(false);
        } else {
            if (ReplayScreen* screen = Screen<ReplayScreen>()) screen->Hide();
            if (ActionCamera::Instance != nullptr) ActionCamera::Instance->gameObject().SetActive(false);
        }
    } else {
        if (photo != nullptr) photo->Hide();
        if (!replay) {
            if (HUDScreen* hud = Screen<HUDScreen>()) {
                hud->Show();
                hud->ShowWidgets(true, true);
            }
            if (GameCamera::Instance != nullptr) GameCamera::Instance->gameObject().SetActive(true);
        } else {
            if (ReplayScreen* screen = Screen<ReplayScreen>()) screen->Show();
            if (ActionCamera::Instance != nullptr) ActionCamera::Instance->gameObject().SetActive(true);
        }
    }
    onScreenShotToggled.Invoke();
}
