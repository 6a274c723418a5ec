/*
 * Checks the heads-up widgets as they are set up in the game's content rather than built by hand.
 * The fixture loads the widget template and creates an input manager beside it; the tests then
 * change the session's data or press buttons, step frames and read the resulting texts and input
 * values. The last test inspects the level's own template without instantiating it.
 */
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "ui/CoinBlinger.h"
#include "ui/InputManager.h"
#include "ui/UICoins.h"
#include "ui/UIDistance.h"
#include "ui/UITricks.h"
#include "ui/UISoftButton.h"

namespace {

class HudContentTest : public engine::testing::EngineTest {
protected:
    // The order matters: the old root is saved before it is replaced, the new root is set before
    // the template loads, and the 40 coins are added before the counter exists. The session data
    // is global, so the destructor has to undo it.
    HudContentTest() : previousRoot_(engine::Resources::root()) {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        GameData::current = std::make_unique<GameData>();
        GameData::ResetSessionStats();
        GameData::AddPresentCoins(40);
        input = engine::GameObject::Create("Input")->AddComponent<InputManager>();
        auto tmpl = engine::Resources::LoadTemplate("Zorbi/UI/HUDWidgets");
        EXPECT_NE(tmpl, nullptr);
        hud = engine::Instantiate(*tmpl);
    }
    ~HudContentTest() override {
        GameData::ResetSessionStats();
        GameData::current.reset();
        engine::Resources::SetRoot(previousRoot_);
    }
    [[nodiscard]] std::string TextAt(const char* path) const {
        return hud->transform().Find(path)->gameObject().GetComponent<engine::Text>()->text();
    }
    InputManager* input = nullptr;
    engine::GameObject* hud = nullptr;
    std::string previousRoot_;
};

TEST_F(HudContentTest, TheWidgetsShowTheRunsDistanceAndCoinsAndCoinsFlyIntoTheCounter) {
    GameData::travelledDistance = 12.7f;
    StepFrames(2);
    // The distance is cut to whole metres, not rounded: 12.7 reads as 12.
    EXPECT_EQ(TextAt("Distance"), "12m");
    EXPECT_EQ(TextAt("Speed"), "0km/h");
    EXPECT_EQ(TextAt("Coins/Value"), "40");
    CoinBlinger* blinger = CoinBlinger::instance.get();
    ASSERT_NE(blinger, nullptr);
    EXPECT_EQ(blinger->coins().size(), 101u);
    // Holds the counter back while coins fly: the 5 coins are added to the data at once, yet the
    // text stays at 40 until the flight is over and then reads 45.
    UICoins::WaitForBling(true);
    GameData::AddTrickCoins(5);
    blinger->SpawnBling({640, 360}, 5);
    StepFrames(5);
    EXPECT_EQ(TextAt("Coins/Value"), "40");
    // The limit of 240 frames makes a coin that never lands fail the test instead of hanging it.
    for (int i = 0; i < 240 && !blinger->activeBlings().empty(); ++i) StepFrames(1);
    EXPECT_TRUE(blinger->activeBlings().empty());
    EXPECT_EQ(TextAt("Coins/Value"), "45");
    GameData::travelledDistance = 0;
}

TEST_F(HudContentTest, SoftButtonsDriveTheInputsThatMakeTurnAndJump) {
    auto* right = hud->transform().Find("Controls/Right")->gameObject().GetComponent<UISoftButton>();
    ASSERT_NE(right, nullptr);
    right->SetDown(true);
    // The press reaches the input manager at once, without a frame in between.
    EXPECT_TRUE(input->isDown(InputManager::InputKey::Right));
    StepFrames(1);  // no pointer is on it: the button lets go
    EXPECT_FALSE(input->isDown(InputManager::InputKey::Right));

    input->SetDown(InputManager::InputKey::Right, true);
    StepFrames(1);
    EXPECT_EQ(input->turn, 1.0f);
    input->SetDown(InputManager::InputKey::Left, true);
    StepFrames(1);
    // Left and right cancel to -1 + 1 = 0, and the axis that is asked next is at rest.
    EXPECT_EQ(input->turn, 0.0f) << "both held: the axis decides";
    EXPECT_TRUE(input->jump) << "both held is a jump";
    input->blockJump = true;
    input->jumpOverride = true;
    input->blockTurn = true;
    input->SetDown(InputManager::InputKey::Left, false);
    StepFrames(1);
    // The block wins over the override, which is set as well.
    EXPECT_FALSE(input->jump);
    // Right is still held and would give 1, so the 0 comes from the turn block.
    EXPECT_EQ(input->turn, 0.0f);
    input->blockJump = false;
    StepFrames(1);
    EXPECT_TRUE(input->jump) << "the override holds the jump";
    // The raw value leaves the override out, and Right alone is no jump.
    EXPECT_FALSE(input->jumpRaw());
}

TEST_F(HudContentTest, TheLevelsHeadsUpScreenCarriesTheWidgetsOnTheirOwnCanvas) {
    auto level = engine::Resources::LoadTemplate("Zorbi/Level/GameManager");
    ASSERT_NE(level, nullptr);
    engine::Transform* widgets = level->transform().Find("Screens/HUDScreen/Widgets");
    ASSERT_NE(widgets, nullptr);
    EXPECT_NE(widgets->gameObject().GetComponent<engine::Canvas>(), nullptr);
    EXPECT_NE(widgets->Find("Coins/Value")->gameObject().GetComponent<UICoins>(), nullptr);
    EXPECT_NE(widgets->Find("Distance")->gameObject().GetComponent<UIDistance>(), nullptr);
    EXPECT_NE(widgets->Find("Tricks")->gameObject().GetComponent<UITricks>(), nullptr);
}

} // namespace
