// The run state machine in the real level: the intro's skip rules, the revive with its
// countdown, and the ways a crash ends the run.

#include <vector>

#include "core/StartupTestSupport.h"
#include "skater/SkateController.h"
#include "screens/CrashScreen.h"
#include "screens/HUDScreen.h"
#include "screens/IntroScreen.h"
#include "screens/PauseScreen.h"
#include "replay/ScreenshotScreen.h"
#include "ui/InputManager.h"
#include "screens/ReviveScreen.h"
#include "engine/audio/AudioListener.h"
#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "store/AdMediation.h"
#include "store/InterstitialAd.h"
#include "engine/physics/LayerMask.h"
#include "skater/PowerupManager.h"
#include "skater/Skater.h"
#include "ui/UIScreenManager.h"

namespace {

using State = GameManager::LevelState;

class GameManagerRun : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The profile is loaded before any level, so a test can set its flags and preferences
        // first and have the level start with them.
        GameManager::LoadGameData();
        SkaterGlobal::Create();
        GameManager::onGameStarted.Add([this] { ++gamesStarted; });
        GameManager::onGameEnded.Add([this] { ++gamesEnded; });
    }
    void LoadLevel() {
        engine.scenes().LoadScene(1);
        // The level gets one frame to come up before its manager is read. A failed assertion here
        // leaves only this helper, not the test that called it.
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
    }
    // Steps until the state is reached and fails when the limit runs out, so a small limit also
    // checks how quickly a change happens. `manager` must be set first.
    bool WaitFor(State state, int frames = 2000) {
        return StepUntil([this, state] { return manager->currentState == state; }, frames);
    }
    /// Crashes the rider at `distance` and lets him come to rest.
    void Crash(float distance) {
        // Held where he is put: riding on from there could take him past the street built so far.
        Skater::Instance->movement->EnableMovement(false);
        Skater::Instance->transform().SetPosition({0, 0, distance});
        Step();
        manager->ChangeState(State::Crash);
        // The rider comes to rest only after two frames of crashing, so the crash state is already
        // running when its way out opens.
        Step(2);
        Skater::Instance->rider->skaterAtRest = true;
    }
    /// A run that may be revived: off the start section, and a key to pay with.
    void MakeEligible() {
        Skater::Instance->isOnStartSection = false;
        GameData::AddMissionKeys(1);
    }
    /// A restarted level played to an eligible crash: the revive state.
    void ReachRevive() {
        // Skips the intro, which keeps the wait for play down to a few frames.
        GameManager::bSkipToGame = true;
        LoadLevel();
        ASSERT_TRUE(WaitFor(State::Play, 5));
        MakeEligible();
        Crash(300);
        ASSERT_TRUE(WaitFor(State::Revive, 10));
    }
    ReviveScreen* reviveScreen() const { return manager->screens->Get<ReviveScreen>(); }

    GameManager* manager = nullptr;
    int gamesStarted = 0;
    int gamesEnded = 0;
};

// The three layers cover a far limit, a near one, and 0 for a layer that is given no limit of its
// own.
TEST_F(GameManagerRun, FollowCameraDrawsFarLayersOnlyUpToTheirDistance) {
    LoadLevel();
    Step();
    ASSERT_NE(GameCamera::Instance, nullptr);
    const auto& distances = GameCamera::Instance->gameCamera->layerCullDistances;
    EXPECT_FLOAT_EQ(distances[static_cast<std::size_t>(engine::LayerMask::NameToLayer("Vehicle"))], 200.0f);
    EXPECT_FLOAT_EQ(distances[static_cast<std::size_t>(engine::LayerMask::NameToLayer("PickUp"))], 75.0f);
    EXPECT_FLOAT_EQ(distances[static_cast<std::size_t>(engine::LayerMask::NameToLayer("Skater"))], 0.0f);
    EXPECT_TRUE(manager->reportedMissing().empty()) << "the level's content is complete";
}

TEST_F(GameManagerRun, IntroCannotBeSkippedBeforeItWasWatched) {
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Intro, 5));
    // At 60 frames a second both inputs come after the half second (30 frames) before which no
    // intro can be skipped, so only the clear flag can be what stops them.
    Script("frame 40 tap 10 10\nframe 60 key tap left ctrl");
    Step(100);
    EXPECT_EQ(manager->currentState, State::Intro) << "the flag WatchedCutscene is clear";
    ASSERT_TRUE(WaitFor(State::Play, 600)) << "the cinematic ends by itself";
    EXPECT_FALSE(manager->introSkipped);
    EXPECT_TRUE(GameData::GetFlag(GameData::GameFlag::WatchedCutscene));
}

TEST_F(GameManagerRun, WatchedIntroIsSkippedAfterHalfASecondOfRealTime) {
    // Set before the level loads, as if the cinematic had been seen in an earlier run.
    GameData::SetFlag(GameData::GameFlag::WatchedCutscene);
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Intro, 5));
    Script("frame 10 tap 10 10\nframe 40 tap 10 10");
    // Twenty frames take in the first tap, at about 0.17 s, but not the second, at about 0.67 s.
    Step(20);
    EXPECT_EQ(manager->currentState, State::Intro) << "not in the first 0.5 s";
    // Thirty more frames reach frame 50, past the second tap, which is the one that skips.
    ASSERT_TRUE(WaitFor(State::Play, 30));
    EXPECT_TRUE(manager->introSkipped);
    Step();
    EXPECT_TRUE(manager->allowInput) << "a skipped intro hands over control at once";
    // At the skip position, then a frame of rolling on.
    EXPECT_NEAR(Skater::Instance->transform().position().z, manager->startSkipPosition->position().z, 0.1f);
}

TEST_F(GameManagerRun, RestartedLevelPlaysWithoutIntroOneFrameAfterTheStart) {
    GameManager::bSkipToGame = true;
    LoadLevel();
    // `LoadLevel` has already stepped one frame, so this is the second; the state must have passed
    // through loading into play by now.
    Step();
    EXPECT_EQ(manager->currentState, State::Play);
    EXPECT_TRUE(manager->introSkipped);
    EXPECT_FALSE(manager->screens->Get<IntroScreen>()->isShowing());
    EXPECT_FALSE(manager->introRoot->activeSelf()) << "the cinematic never starts";
    EXPECT_EQ(gamesStarted, 1);
}

TEST_F(GameManagerRun, PaidReviveGoesOnPlayingAndASecondCrashEndsTheRun) {
    ReachRevive();
    if (HasFatalFailure()) return;
    // The revive is counted on entering the state, before the offer is shown or answered.
    EXPECT_EQ(manager->reviveCount, 1);

    // The offer shows after 3 s of real time; its countdown stands still while an ad mutes.
    Step(170);
    EXPECT_FALSE(reviveScreen()->isShowing());
    Step(15);
    ASSERT_TRUE(reviveScreen()->isShowing());
    GameManager::MuteGame();
    const float frozen = manager->waitTime;
    // Half a second of frames: a countdown that kept running would have lost about 0.5 s.
    Step(30);
    EXPECT_FLOAT_EQ(manager->waitTime, frozen);
    GameManager::UnmuteGame();
    // Called directly in place of the screen's payment, so this covers what follows a paid revive
    // and not the paying.
    manager->Revive();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    EXPECT_FALSE(reviveScreen()->isShowing());
    Step();
    EXPECT_EQ(gamesStarted, 2) << "play starts again after the revive";

    // `Crash` left this flag set the first time. Cleared, the second crash also begins with a
    // rider in motion.
    Skater::Instance->rider->skaterAtRest = false;
    Crash(500);
    ASSERT_TRUE(WaitFor(State::GameOver, 10)) << "one revive per run";
    EXPECT_EQ(gamesEnded, 1);
}

TEST_F(GameManagerRun, UnansweredReviveEndsTheRunAfterItsCountdown) {
    ReachRevive();
    if (HasFatalFailure()) return;
    // 180 frames until the offer plus 300 of countdown make 480. This stops at 470, still in the
    // revive state, and the wait below allows up to 490.
    Step(180 + 5 * 60 - 10);
    EXPECT_EQ(manager->currentState, State::Revive);
    ASSERT_TRUE(WaitFor(State::GameOver, 20));
    EXPECT_EQ(gamesEnded, 1);
    EXPECT_EQ(manager->reviveCount, 0) << "reset by the game-over state";
}

TEST_F(GameManagerRun, SkippedCrashScreenEndsTheRunWhileTheRiderStillMoves) {
    GameManager::bSkipToGame = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    // The state is set without `Crash`, which would bring the rider to rest and open the other way
    // out. The run is not made eligible for a revive either, so it ends directly.
    manager->ChangeState(State::Crash);
    Step(30);
    EXPECT_EQ(manager->currentState, State::Crash) << "the rider is not at rest";
    manager->screens->Get<CrashScreen>()->skipped = true;
    ASSERT_TRUE(WaitFor(State::GameOver, 5));
    EXPECT_EQ(gamesEnded, 1);
}

TEST_F(GameManagerRun, TravelledDistanceFollowsThePelvisAfterTheCrash) {
    GameManager::bSkipToGame = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    Crash(120);
    ASSERT_TRUE(WaitFor(State::GameOver, 10));
    // Ten further on than the crash at 120: the distance has to keep following in the game-over
    // state instead of freezing at the moment of the crash.
    Skater::Instance->transform().SetPosition({0, 0, 130});
    Step();
    EXPECT_FLOAT_EQ(GameData::travelledDistance, 130.0f);
}

TEST_F(GameManagerRun, MutingTwiceAndUnmutingOnceRestoresWhatWasBeforeTheFirst) {
    // No level is loaded yet, so the call must return before it sets `muted`; otherwise the mute
    // below would be taken for a second one.
    GameManager::MuteGame();
    EXPECT_FALSE(GameManager::muted) << "no time-scale controller outside the level";

    GameManager::bSkipToGame = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    // Fixes the rate that the mute stores, so the 60 expected after unmuting does not depend on
    // what the level had set.
    engine::Application::SetTargetFrameRate(60);
    // Pausing first makes the mute remember a pause, which unmuting must then leave in place.
    GameManager::Pause(true);
    GameManager::MuteGame();
    EXPECT_EQ(engine::Application::targetFrameRate(), 10);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    // Had this second call stored its values again, the frame rate would come back as 10 instead
    // of 60.
    GameManager::MuteGame();
    GameManager::UnmuteGame();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FALSE(GameManager::muted);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "paused before the mute, paused after it";

    // Unmuting raises the volume only while sound is enabled, so the 0 set by the mute has to
    // remain.
    engine::Prefs::SetInt("sound_off", 1);
    GameManager::MuteGame();
    GameManager::UnmuteGame();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f) << "sound switched off stays silent";
}

TEST_F(GameManagerRun, HeadStartIsConsumedOnceAndAnUnknownIdIsIgnored) {
    GameManager::bSkipToGame = true;
    engine::Prefs::SetString("HeadStartPowerup", "magnet");
    LoadLevel();
    // The head start is applied when control is handed over, so the test waits for input and not
    // just for the play state.
    ASSERT_TRUE(StepUntil([this] { return manager->allowInput; }, 5));
    ASSERT_NE(PowerupManager::instance, nullptr);
    EXPECT_EQ(PowerupManager::instance->activeId, "magnet");
    EXPECT_FLOAT_EQ(PowerupManager::instance->activeDuration, 15.0f);
    EXPECT_EQ(engine::Prefs::GetString("HeadStartPowerup", "?"), "");

    // Emptied first, or the magnet left from above would hide whether the unknown id started
    // anything.
    PowerupManager::instance->activeId.clear();
    engine::Prefs::SetString("HeadStartPowerup", "jetpack");
    manager->ApplyHeadstart();
    EXPECT_EQ(PowerupManager::instance->activeId, "");
}

TEST_F(GameManagerRun, PhotoModeSwapsTheViewAndLeavingPlayEndsIt) {
    GameManager::bSkipToGame = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    Step();
    auto* hud = manager->screens->Get<HUDScreen>();
    auto* photo = manager->screens->Get<ScreenshotScreen>();
    int toggles = 0;
    GameManager::onScreenShotToggled.Add([&toggles] { ++toggles; });

    // Counts as the first toggle; the second must come from the game itself when play ends.
    manager->ScreenshotMode();
    EXPECT_TRUE(photo->isShowing());
    EXPECT_FALSE(hud->isShowing());
    EXPECT_FALSE(GameCamera::Instance->gameObject().activeSelf());
    Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "time stands still in photo mode";

    // Only the state changes here. The test never calls `ScreenshotMode` again, so leaving play
    // has to do it.
    manager->ChangeState(State::Crash);
    Step(2);
    EXPECT_FALSE(manager->screenshotMode) << "leaving play leaves photo mode first";
    EXPECT_FALSE(photo->isShowing());
    EXPECT_EQ(toggles, 2);
}

TEST_F(GameManagerRun, GoingToTheBackgroundPausesAPlayerInControl) {
    // The automatic pause needs this flag as well as a running state and free controls, so the
    // test arranges each of them.
    GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
    GameManager::bSkipToGame = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    Step(2);
    ASSERT_FALSE(InputManager::Instance->blockJump);
    // Turning can still be blocked this soon after the start, and a player without full control is
    // not paused.
    InputManager::Instance->blockTurn = false;
    engine.SendApplicationPause(true);
    EXPECT_TRUE(manager->screens->Get<PauseScreen>()->isShowing());
    Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    engine.SendApplicationPause(false);
    // Returning to the foreground only restarts the ad clock. The pause stays until something
    // lifts it, which the test does here.
    GameManager::Pause(false);
    Step(2);
    EXPECT_GT(engine::Time::timeScale(), 0.0f);
}

TEST_F(GameManagerRun, LevelWithoutContentReportsWhatIsMissingOnceAndRuns) {
    // No level scene is loaded, so none of the manager's references are filled. `manager` is set
    // by hand because `WaitFor` reads it.
    auto* bare = engine::GameObject::Create("BareLevel")->AddComponent<GameManager>();
    manager = bare;
    ASSERT_TRUE(WaitFor(State::Play, 5)) << "no intro cinematic: nothing to wait for";
    ASSERT_TRUE(StepUntil([this] { return manager->allowInput; }, 5));
    manager->ChangeState(State::Crash);
    ASSERT_TRUE(WaitFor(State::GameOver, 5)) << "no rider to wait for";
    // The comparison covers order and repetition: each name appears once, at the point where the
    // run first needed it, from loading to the game-over screen.
    const std::vector<std::string> expected{"skater",         "world builder",    "intro screen",
                                            "intro cinematic", "audio manager",    "heads-up display",
                                            "follow camera",   "crash screen",     "game-over screen"};
    EXPECT_EQ(bare->reportedMissing(), expected);
}

TEST_F(GameManagerRun, RestartWaitsMutedForTheInterstitialToClose) {
    platform::Platform phone;
    std::shared_ptr<platform::AdSdk::Placeholder> shown;
    // The hook keeps hold of the shown ad, so the test decides when it closes.
    phone.ads().SetShowHook([&shown](std::shared_ptr<platform::AdSdk::Placeholder> ad) { shown = std::move(ad); });
    AdMediation::StartSdk();
    GameManager::bSkipToGame = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    // Without a ready ad the restart would have nothing to wait for, and the checks below would
    // prove nothing.
    ASSERT_TRUE(StepUntil([] { return InterstitialAd::isReady(); }, 10)) << "the level prepared one";

    int levelLoads = 0;
    // Added after the first load, so only the level loaded by the restart is counted.
    engine.scenes().sceneLoaded.Add([&levelLoads](engine::Scene& scene, engine::LoadSceneMode) {
        if (scene.buildIndex() == 1) ++levelLoads;
    });
    // The restart takes 1 down to 0, which makes the interstitial due; showing it sets the counter
    // back to 3.
    GameManager::gamesUntilAd = 1;
    manager->Restart(false, true);
    Step(3);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(GameManager::muted);
    EXPECT_EQ(levelLoads, 0) << "the level stays until the ad closes";
    EXPECT_EQ(GameManager::gamesUntilAd, 3);

    shown->Close();
    // The waiting routine notices the closed ad on a later frame, unmutes, and then loads the
    // level through the bridge scene, hence several frames and exactly one load.
    ASSERT_TRUE(StepUntil([&levelLoads] { return levelLoads == 1; }, 10));
    EXPECT_FALSE(GameManager::muted);
    EXPECT_EQ(activeBuildIndex(), 1);
}

} // namespace
