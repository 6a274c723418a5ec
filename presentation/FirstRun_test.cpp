// The first minute of a run in the real level: the lesson on a fresh profile, riding free once
// it is learnt, moving on from section to section, and a fall off the street ending the run.

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/StartupTestSupport.h"
#include "core/TimeScaleController.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "online/Translation.h"
#include "presentation/ColorTypeConverter.h"
#include "presentation/TutorialInputTrigger.h"
#include "presentation/TutorialLogoTrigger.h"
#include "screens/HUDScreen.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/SkaterSection.h"
#include "skater/Skater.h"
#include "ui/InputManager.h"

namespace {

using State = GameManager::LevelState;
using Key = InputManager::InputKey;

class FirstRun : public startup_testing::StartupTest {
protected:
    /// Loads the level straight into play (a restart skips the intro) on a profile that has or
    /// has not had the lesson.
    void StartRun(bool viewedHowToPlay) {
        GameManager::LoadGameData();
        GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay, viewedHowToPlay);
        SkaterGlobal::Create();
        GameManager::bSkipToGame = true;
        engine.scenes().LoadScene(1);
        Step();
        manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(StepUntil([this] { return manager->currentState == State::Play && manager->allowInput; }, 30));
        lesson = FindTrigger<TutorialInputTrigger>();
        ASSERT_NE(lesson, nullptr);
        hud = manager->screens->Get<HUDScreen>();
        ASSERT_NE(hud, nullptr);
        input = InputManager::Instance;
        ASSERT_NE(input, nullptr);
    }

    template <class T>
    T* FindTrigger() {
        for (engine::GameObject* root : engine.scenes().GetActiveScene().GetRootGameObjects())
            if (T* t = root->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }

    [[nodiscard]] std::string Prompt() const { return hud->tutorialText ? hud->tutorialText->text() : ""; }
    [[nodiscard]] bool Halted() const { return TimeScaleController::instance->halt; }
    /// Holds or releases the jump button for `frames` frames.
    void Jump(bool held, int frames) {
        input->SetDown(Key::Jump, held);
        Step(frames);
    }

    GameManager* manager = nullptr;
    TutorialInputTrigger* lesson = nullptr;
    HUDScreen* hud = nullptr;
    InputManager* input = nullptr;
};

TEST_F(FirstRun, AFreshProfileIsTaughtToJumpHoldAndReleaseAndThenRidesFree) {
    StartRun(false);
    EXPECT_TRUE(input->blockJump);
    EXPECT_TRUE(input->blockTurn) << "no steering before the lesson";
    EXPECT_FALSE(hud->widgetsShown());

    // The rider rolls into the lesson's volume; the game stops and asks for a jump.
    ASSERT_TRUE(StepUntil([this] { return lesson->lessonRunning(); }, 1200));
    Step();
    EXPECT_TRUE(Halted());
    EXPECT_FALSE(input->blockJump);
    EXPECT_EQ(Prompt(), Translation::Get(std::string("tutorial.jump")));

    // Holding the button keeps the game halted until it is let go.
    Jump(true, 30);
    EXPECT_TRUE(input->jumpOverride);
    EXPECT_TRUE(Halted());
    Jump(false, 1);
    EXPECT_FALSE(Halted()) << "the release lets time run again";
    EXPECT_EQ(Prompt(), "");

    // After the short pause: hold to trick. Letting go stops time; only held time counts.
    Step(20);
    EXPECT_EQ(Prompt(), Translation::Get(std::string("tutorial.trickstart")));
    EXPECT_TRUE(Halted()) << "not holding yet";
    Jump(true, 60);
    EXPECT_FALSE(Halted());
    Jump(false, 40);
    EXPECT_TRUE(Halted());
    EXPECT_EQ(Prompt(), Translation::Get(std::string("tutorial.trickstart"))) << "1 s of 2.5 s held";
    Jump(true, 95);

    // Release to stop: holding now halts, 2 s released ends the lesson.
    EXPECT_EQ(Prompt(), Translation::Get(std::string("tutorial.trickend")));
    EXPECT_TRUE(input->blockJump);
    EXPECT_TRUE(Halted());
    Jump(false, 60);
    EXPECT_FALSE(Halted());
    Jump(true, 30);
    Jump(false, 70);
    EXPECT_TRUE(hud->widgetsShown()) << "the widgets come in at the end of the lesson";
    EXPECT_EQ(Prompt(), "");

    // Back on the ground: the controls are the player's and the profile remembers the lesson.
    ASSERT_TRUE(StepUntil([this] { return !lesson->lessonRunning(); }, 600));
    EXPECT_TRUE(Skater::Instance->movement->isGrounded());
    EXPECT_FALSE(input->blockJump);
    EXPECT_FALSE(input->blockTurn);
    EXPECT_FALSE(Halted());
    EXPECT_TRUE(GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay));
    EXPECT_EQ(manager->currentState, State::Play);
}

TEST_F(FirstRun, AProfileThatHadTheLessonSteersFromTheStartAndMeetsNoTrigger) {
    StartRun(true);
    EXPECT_FALSE(lesson->trigger->enabled());
    EXPECT_FALSE(FindTrigger<TutorialLogoTrigger>()->trigger->enabled());
    EXPECT_FALSE(input->blockJump);
    Step(120);  // past the turn delay
    EXPECT_FALSE(input->blockTurn);
    EXPECT_TRUE(hud->widgetsShown());
    ASSERT_TRUE(StepUntil([] { return Skater::Instance->transform().position().z > 90.0f; }, 1200));
    EXPECT_FALSE(lesson->lessonRunning());
    EXPECT_FALSE(Halted());
}

TEST_F(FirstRun, TheRiderMovesOnFromSectionToSectionAndLeavesTheStart) {
    StartRun(true);
    Skater* skater = Skater::Instance;
    ASSERT_TRUE(StepUntil([skater] { return skater->currentSection.get() != nullptr; }, 5));
    EXPECT_TRUE(skater->isOnStartSection);
    const SkaterSection* first = skater->currentSection.get();
    ASSERT_TRUE(StepUntil([skater, first] { return skater->currentSection.get() != first; }, 1200));
    EXPECT_FALSE(skater->isOnStartSection);
    int passed = 1;
    const SkaterSection* last = skater->currentSection.get();
    for (int frame = 0; frame < 600 && passed < 4; ++frame) {
        Step();
        if (skater->currentSection.get() != last) {
            ++passed;
            last = skater->currentSection.get();
        }
    }
    EXPECT_GE(passed, 4) << "the rider keeps moving on";
    EXPECT_EQ(manager->currentState, State::Play);
}

TEST_F(FirstRun, ARiderWhoRidesOffTheStreetCrashesAndTheRunEnds) {
    StartRun(true);
    Step(120);  // past the turn delay
    Skater* skater = Skater::Instance;
    // Short pushes to the right: the rider drifts across the pavement and off its edge.
    for (int frame = 0; frame < 2400 && manager->currentState == State::Play; ++frame) {
        input->SetDown(Key::Right, frame % 30 < 8);
        Step();
    }
    input->SetDown(Key::Right, false);
    ASSERT_NE(manager->currentState, State::Play);
    EXPECT_EQ(GameData::crashType(), static_cast<int32_t>(SkateController::CrashType::OutOfBounds));
    // Falling on beside the street, the ragdoll never comes to rest; the run ends all the same.
    EXPECT_TRUE(StepUntil([this] { return manager->currentState == State::GameOver; }, 600));
    EXPECT_FALSE(skater->rider->skaterAtRest);
}

TEST(ColorTypeConverter, WritesUpperCaseHexOfTheTruncatedBytes) {
    struct Case {
        engine::Color colour;
        const char* hex;
    };
    for (const Case& c : {Case{{1, 0.5f, 0, 0.3f}, "#FF7F00"}, Case{{0, 0, 0, 1}, "#000000"},
                          Case{{2, -1, 0.0625f, 1}, "#FF000F"}}) {
        EXPECT_EQ(ColorTypeConverter::ToRGBHex(c.colour), c.hex);
        std::string appended = "x";
        ColorTypeConverter::AppendHex(appended, c.colour);
        EXPECT_EQ(appended, std::string("x") + (c.hex + 1));
    }
}

}  // namespace
