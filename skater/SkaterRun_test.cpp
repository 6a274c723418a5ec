// The crash in the real level: the run controller goes to its crash state, waits for the rider
// to rest, and a paid revive puts the skater back at the respawn marker, blinking.

#include <gtest/gtest.h>

#include "core/StartupTestSupport.h"
#include "skater/Board.h"
#include "skater/RespawnPoint.h"
#include "skater/Skater.h"

namespace {

using State = GameManager::LevelState;

class SkaterRun : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        GameManager::LoadGameData();
        SkaterGlobal::Create();
        GameManager::bSkipToGame = true;  // no intro
        engine.scenes().LoadScene(1);
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Play; }, 10));
        skater = Skater::Instance;
        ASSERT_NE(skater, nullptr);
        ASSERT_EQ(manager->skater.get() ? manager->skater.get() : skater, skater);
    }
    void CrashIntoSomething() {
        skater->movement->velocity = {0, 0, 6};
        skater->movement->Crash(SkateController::CrashType::Hazard, nullptr);
    }

    GameManager* manager = nullptr;
    Skater* skater = nullptr;
};

TEST_F(SkaterRun, TheCrashWaitEndsWhenTheRiderRests) {
    CrashIntoSomething();
    EXPECT_EQ(manager->currentState, State::Crash) << "the skater's listener switches the run at once";
    EXPECT_TRUE(skater->rider->isEjected);
    int restedAt = -1, leftAt = -1;
    for (int frame = 0; frame < 3000 && leftAt < 0; ++frame) {
        Step();
        if (restedAt < 0 && skater->rider->skaterAtRest) restedAt = frame;
        if (manager->currentState != State::Crash) leftAt = frame;
    }
    ASSERT_GE(restedAt, 0) << "the rider came to rest";
    ASSERT_GE(leftAt, restedAt) << "not before the rest";
    EXPECT_LE(leftAt, restedAt + 2);
    EXPECT_EQ(manager->currentState, State::GameOver) << "a crash on the start section cannot be revived";
}

TEST_F(SkaterRun, APaidRevivePutsTheSkaterBackAtTheRespawnMarkerBlinking) {
    Step();  // the skater takes the street's first section as the start section
    skater->isOnStartSection = false;
    GameData::AddMissionKeys(1);
    CrashIntoSomething();
    ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Revive; }, 3000));
    const engine::Transform* respawn = RespawnPoint::lastTransform.get();
    ASSERT_NE(respawn, nullptr) << "the run's skip-start marker";
    Step(190);  // the offer shows after 3 s
    manager->Revive();
    ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Play; }, 5));
    // Put on the marker, then a frame or two of riding on from it.
    EXPECT_LT(glm::distance(skater->transform().position(), respawn->position()), 0.5f);
    EXPECT_FALSE(skater->movement->isCrashed());
    EXPECT_TRUE(skater->movement->enableMovement());
    EXPECT_FALSE(skater->rider->isEjected);
    EXPECT_EQ(skater->rider->transform().parent(), skater->riderSpawn.get());
    EXPECT_TRUE(skater->board->enabled());
    bool blinked = false;
    for (int i = 0; i < 60; ++i) {
        Step();
        blinked = blinked || skater->rider->invulnerabilityFlash;
    }
    EXPECT_TRUE(blinked);
}

}  // namespace
