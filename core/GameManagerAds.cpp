// GameManager: interstitial pacing, muting for ads, the pause and photo mode.

#include "core/GameData.h"
#include "core/GameManager.h"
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
    if (GameManager::lastAdTime == GameManager::Clock::time_point{}) GameManager::lastAdTime = now;
    return now;
}

} // namespace

bool GameManager::ApplyInterstitialRule() {
    --gamesUntilAd;
    const auto now = AdClockNow();
    timeSinceAd += now - lastAdTime;
    lastAdTime = now;
    const bool due = !delayInterstitial && (gamesUntilAd <= 0 || timeSinceAd >= TIME_BETWEEN_ADS);
    delayInterstitial = false;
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
    timeSinceAd += now - lastAdTime;
    lastAdTime = now;
    AutomaticPause();
}

void GameManager::AutomaticPause() {
    if (!isPlaying() || screenshotMode || isPaused() || !GameData::IsLoaded() ||
        !GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay) || !playerHasControl())
        return;
    if (PauseScreen* pause = Screen<PauseScreen>()) pause->Show();
    Pause(true);
}

void GameManager::MuteGame() {
    if (muted) return;
    muted = true;
    unmutedFrameRate = engine::Application::targetFrameRate();
    engine::Application::SetTargetFrameRate(10);
    engine::AudioListener::SetVolume(0);
}

void GameManager::UnmuteGame() {
    if (!muted) return;
    muted = false;
    engine::Application::SetTargetFrameRate(unmutedFrameRate);
    if (AudioManager::IsSoundEnabled()) engine::AudioListener::SetVolume(1);
}

void GameManager::Pause(bool pause) {
    (void)pause;
}

void GameManager::ScreenshotMode() {
    screenshotMode = !screenshotMode;
    const bool replay = SkaterReplayManager::PlayingReplay;
    ScreenshotScreen* photo = ScreenshotScreen::instance;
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
