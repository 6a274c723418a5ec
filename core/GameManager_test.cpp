// The run state machine in the real level: the intro's skip rules, the revive with its
// countdown, and the ways a crash ends the run.

#include <vector>

#include "core/StartupTestSupport.h"
#include "screens/CrashScreen.h"
#include "screens/IntroScreen.h"
#include "screens/ReviveScreen.h"
#include "skater/Skater.h"
#include "ui/UIScreenManager.h"

namespace {

using State = GameManager::LevelState;

class GameManagerRun : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        GameManager::LoadGameData();
        SkaterGlobal::Create();
        GameManager::onGameStarted.Add([this] { ++gamesStarted; });
        GameManager::onGameEnded.Add([this] { ++gamesEnded; });
    }
    void LoadLevel() {
        engine.scenes().LoadScene(1);
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
    }
    bool WaitFor(State state, int frames = 2000) {
        return StepUntil([this, state] { return manager->currentState == state; }, frames);
    }
    /// Crashes the rider at `distance` and lets him come to rest.
    void Crash(float distance) {
        Skater::Instance->transform().SetPosition({0, 0, distance});
        Step();
        manager->ChangeState(State::Crash);
        Step(2);
        Skater::Instance->rider->skaterAtRest = true;
    }
    /// A run that may be revived: off the start section, and a key to pay with.
    void MakeEligible() {
        Skater::Instance->isOnStartSection = false;
        GameData::AddMissionKeys(1);
    }
    ReviveScreen* reviveScreen() const { return manager->screens->Get<ReviveScreen>(); }

    GameManager* manager = nullptr;
    int gamesStarted = 0;
    int gamesEnded = 0;
};

TEST_F(GameManagerRun, IntroCannotBeSkippedBeforeItWasWatched) {
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Intro, 5));
    Script("frame 40 tap 10 10\nframe 60 key tap left ctrl");
    Step(100);
    EXPECT_EQ(manager->currentState, State::Intro) << "the flag WatchedCutscene is clear";
    ASSERT_TRUE(WaitFor(State::Play, 600)) << "the cinematic ends by itself";
    EXPECT_FALSE(manager->introSkipped);
    EXPECT_TRUE(GameData::GetFlag(GameData::GameFlag::WatchedCutscene));
}

TEST_F(GameManagerRun, WatchedIntroIsSkippedAfterHalfASecondOfRealTime) {
    GameData::SetFlag(GameData::GameFlag::WatchedCutscene);
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Intro, 5));
    Script("frame 10 tap 10 10\nframe 40 tap 10 10");
    Step(20);
    EXPECT_EQ(manager->currentState, State::Intro) << "not in the first 0.5 s";
    ASSERT_TRUE(WaitFor(State::Play, 30));
    EXPECT_TRUE(manager->introSkipped);
    Step();
    EXPECT_TRUE(manager->allowInput) << "a skipped intro hands over control at once";
    EXPECT_FLOAT_EQ(Skater::Instance->transform().position().z, manager->startSkipPosition->position().z);
}

TEST_F(GameManagerRun, RestartedLevelPlaysWithoutIntroOneFrameAfterTheStart) {
    GameManager::restartedLevel = true;
    LoadLevel();
    Step();
    EXPECT_EQ(manager->currentState, State::Play);
    EXPECT_TRUE(manager->introSkipped);
    EXPECT_FALSE(manager->screens->Get<IntroScreen>()->isShowing());
    EXPECT_FALSE(manager->introRoot->activeSelf()) << "the cinematic never starts";
    EXPECT_EQ(gamesStarted, 1);
}

TEST_F(GameManagerRun, PaidReviveGoesOnPlayingAndASecondCrashEndsTheRun) {
    GameManager::restartedLevel = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    MakeEligible();
    Crash(300);
    ASSERT_TRUE(WaitFor(State::Revive, 10));
    EXPECT_EQ(manager->reviveCount, 1);

    // The offer shows after 3 s of real time; its countdown stands still while an ad mutes.
    Step(170);
    EXPECT_FALSE(reviveScreen()->isShowing());
    Step(15);
    ASSERT_TRUE(reviveScreen()->isShowing());
    GameManager::MuteGame();
    const float frozen = manager->waitTime;
    Step(30);
    EXPECT_FLOAT_EQ(manager->waitTime, frozen);
    GameManager::UnmuteGame();
    manager->Revive();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    EXPECT_FALSE(reviveScreen()->isShowing());
    Step();
    EXPECT_EQ(gamesStarted, 2) << "play starts again after the revive";

    Skater::Instance->rider->skaterAtRest = false;
    Crash(500);
    ASSERT_TRUE(WaitFor(State::GameOver, 10)) << "one revive per run";
    EXPECT_EQ(gamesEnded, 1);
}

TEST_F(GameManagerRun, UnansweredReviveEndsTheRunAfterItsCountdown) {
    GameManager::restartedLevel = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    MakeEligible();
    Crash(300);
    ASSERT_TRUE(WaitFor(State::Revive, 10));
    Step(180 + 5 * 60 - 10);
    EXPECT_EQ(manager->currentState, State::Revive);
    ASSERT_TRUE(WaitFor(State::GameOver, 20));
    EXPECT_EQ(gamesEnded, 1);
    EXPECT_EQ(manager->reviveCount, 0) << "reset by the game-over state";
}

TEST_F(GameManagerRun, SkippedCrashScreenEndsTheRunWhileTheRiderStillMoves) {
    GameManager::restartedLevel = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    manager->ChangeState(State::Crash);
    Step(30);
    EXPECT_EQ(manager->currentState, State::Crash) << "the rider is not at rest";
    manager->screens->Get<CrashScreen>()->skipped = true;
    ASSERT_TRUE(WaitFor(State::GameOver, 5));
    EXPECT_EQ(gamesEnded, 1);
}

TEST_F(GameManagerRun, TravelledDistanceFollowsThePelvisAfterTheCrash) {
    GameManager::restartedLevel = true;
    LoadLevel();
    ASSERT_TRUE(WaitFor(State::Play, 5));
    Crash(120);
    ASSERT_TRUE(WaitFor(State::GameOver, 10));
    Skater::Instance->transform().SetPosition({0, 0, 130});
    Step();
    EXPECT_FLOAT_EQ(GameData::travelledDistance, 130.0f);
}

TEST_F(GameManagerRun, MutingTwiceAndUnmutingOnceRestoresTheFirstFrameRate) {
    engine::Application::SetTargetFrameRate(60);
    GameManager::MuteGame();
    EXPECT_EQ(engine::Application::targetFrameRate(), 10);
    GameManager::MuteGame();
    GameManager::UnmuteGame();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FALSE(GameManager::muted);
}

} // namespace
