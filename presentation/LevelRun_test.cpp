// The cameras and the music in the real level: a restarted run straight into play, then a crash.

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/StartupTestSupport.h"
#include "presentation/ActionCamera.h"
#include "presentation/AudioManager.h"
#include "presentation/GameCamera.h"
#include "skater/Skater.h"

namespace {

using State = GameManager::LevelState;

// Brings the level up by the restart path and hands each test a manager already in its play state.
class LevelRun : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        GameManager::LoadGameData();
        GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);  // no lesson: the cameras only
        SkaterGlobal::Create();
        // Set before the scene loads, so that the new level finds it when it starts. The flag is
        // static and needs no manager yet.
        GameManager::bSkipToGame = true;
        engine.scenes().LoadScene(1);
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Play; }, 5));
    }
    GameManager* manager = nullptr;
};

TEST_F(LevelRun, TheFollowCameraTrailsTheRiderAndTheActionCameraTakesOverAtTheCrash) {
    GameCamera* follow = GameCamera::Instance;
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->gameObject().activeInHierarchy());
    EXPECT_TRUE(follow->shotAComplete) << "a restarted run starts at shot B";
    EXPECT_TRUE(AudioManager::instance->musicPlaying());
    EXPECT_GT(AudioManager::instance->musicMainSource->time(), 18.0f) << "picked up after the skipped intro";

    // 240 frames are four seconds, time for the opening blend to finish and the rig to settle
    // behind the rider.
    Step(240);
    EXPECT_TRUE(follow->introBlendComplete);
    const glm::vec3 target = follow->cameraTarget->position();
    const glm::vec3 rig = follow->transform().position();
    EXPECT_LT(glm::distance(rig, target), 3.0f) << "the rig trails the camera target";
    // Only z is compared, so this relies on the run heading towards positive z.
    EXPECT_LT(follow->gameCameraXform->position().z, target.z) << "the view is from behind";

    // The state is changed directly, so no real fall has to be staged.
    manager->ChangeState(State::Crash);
    Step(2);
    ASSERT_NE(ActionCamera::Instance, nullptr);
    EXPECT_TRUE(ActionCamera::Instance->isActive());
    EXPECT_FALSE(follow->gameObject().activeSelf());
    // The view node itself moves under the action camera, which is why the follow rig can be
    // switched off.
    EXPECT_EQ(follow->gameCameraXform->parent(), &ActionCamera::Instance->transform());
    EXPECT_FALSE(AudioManager::instance->musicPlaying());
}

}  // namespace
