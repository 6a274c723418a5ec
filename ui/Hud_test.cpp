/*
 * Covers the speed, gift timer and canvas scale formatting, and the life of a trick chain from
 * reward to payout. The plain tests call static functions and need no engine. The trick tests wire
 * the widget by hand and step frames, since a finalised chain pays and clears by elapsed time; at
 * 60 frames a second, 15 frames are 0.25 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/canvas/Text.h"
#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "online/Translation.h"
#include "ui/BriskoCanvasScaler.h"
#include "ui/CoinBlinger.h"
#include "ui/UIGiftTimer.h"
#include "ui/UISpeed.h"
#include "ui/UITricks.h"

namespace {

using namespace std::chrono_literals;

class HudTest : public engine::testing::EngineTest {};

TEST_F(HudTest, SpeedReadsInEachUnit) {
    auto* object = engine::GameObject::Create("Speed");
    auto* text = object->AddComponent<engine::Text>();
    auto* speed = object->AddComponent<UISpeed>();
    // Speeds go in as metres per second: 10 × 3.6 = 36 km/h, and about 22.4 miles per hour reads
    // as 22.
    const std::pair<UISpeed::Unit, const char*> cases[] = {
        {UISpeed::Unit::KmPerHour, "36km/h"},
        {UISpeed::Unit::MilesPerHour, "22m/h"},
        {UISpeed::Unit::MetersPerSecond, "10m/sec"},
        {UISpeed::Unit::BriskosPerHour, "24bk/h"},
    };
    for (const auto& [unit, want] : cases) {
        speed->unit = unit;
        // Each pass shows the same 10, so the remembered value is reset to make the text follow
        // the new unit.
        speed->lastValue = -1;
        speed->Show(10);
        EXPECT_EQ(text->text(), want);
    }
    speed->unit = UISpeed::Unit::KmPerHour;
    speed->Show(0);
    EXPECT_EQ(text->text(), "0km/h");
}

TEST(HudWidgets, GiftCountdownFormat) {
    // Hours are not padded, while minutes and seconds take two digits, with a dot before the
    // seconds.
    EXPECT_EQ(UIGiftTimer::GetStringTimeToUnlock(5h + 7min + 9s), "5:07.09");
    EXPECT_EQ(UIGiftTimer::GetStringTimeToUnlock(1h + 2min + 3s), "1:02.03");
}

TEST(HudWidgets, CanvasScaleStepsFromTheReference) {
    // Ratios between steps snap: 1440x810 is 1.125 times the reference but scales by 1, a width of
    // 2960 is 2.3125 times but gives 2.25, and 1024x600 (0.8 by 0.83) goes up to 0.875.
    const std::pair<glm::vec2, float> cases[] = {
        {{1280, 720}, 1},     {{1920, 1080}, 1.5f}, {{2220, 1080}, 1.5f}, {{2960, 1440}, 2.25f},
        {{1024, 600}, 0.875f}, {{800, 480}, 0.625f}, {{1440, 810}, 1},
    };
    for (const auto& [screen, want] : cases)
        EXPECT_FLOAT_EQ(BriskoCanvasScaler::ScaleFor(screen, {1280, 720}), want) << screen.x << "x" << screen.y;
}

class TricksTest : public engine::testing::EngineTest {
protected:
    TricksTest() : previousRoot_(engine::Resources::root()) {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        GameData::current = std::make_unique<GameData>();
        GameData::ResetSessionStats();
        auto* root = engine::GameObject::Create("Tricks");
        tricks = root->AddComponent<UITricks>();
        // Iterates over the addresses of the fields, so each new text is stored in the widget
        // itself.
        for (auto* field : {&tricks->chainTxt, &tricks->coinTxt, &tricks->multiplierTxt}) {
            auto* child = engine::GameObject::Create("Text", &root->transform());
            *field = child->AddComponent<engine::Text>();
        }
        blinger = engine::GameObject::Create("CoinFly")->AddComponent<CoinBlinger>();
        StepFrames(1);  // a finalisation time of 0 reads as none
    }
    ~TricksTest() override {
        GameData::ResetSessionStats();
        GameData::current.reset();
        engine::Resources::SetRoot(previousRoot_);
    }
    UITricks* tricks = nullptr;
    CoinBlinger* blinger = nullptr;
    std::string previousRoot_;
};

TEST_F(TricksTest, ALongChainEndsInASeparatorAndDotsWithoutCuttingATitle) {
    // Joined in full, these would take 30 × 20 + 29 × 3 = 687 characters, well past the limit of
    // 250.
    std::vector<std::string> titles(30, std::string(20, 'k'));
    const std::string text = tricks->BuildChainText(titles);
    EXPECT_LE(text.size(), 250u + 6u);  // at most a separator and the dots past the limit
    EXPECT_EQ(text.substr(text.size() - 6), " + ...");
    // The latest trick comes first, so the titles appear in reverse order.
    EXPECT_EQ(tricks->BuildChainText({"Ollie", "Kickflip"}), "Kickflip + Ollie");
}

TEST_F(TricksTest, MultiplierShowsComboUntilTheMaximum) {
    tricks->maxTrickCombo = 4;
    tricks->OnReward({"Ollie"}, 10, 1);
    // A combo of 1 multiplies nothing, so the text is hidden.
    EXPECT_FALSE(tricks->multiplierTxt->gameObject().activeSelf());
    tricks->OnReward({"Ollie", "Kickflip"}, 20, 2);
    EXPECT_EQ(tricks->multiplierTxt->text(), Translation::Format("trick.combo", {"2"}));
    // Proves that the number really lands in the phrase, which comparing two results of the same
    // formatter would not.
    EXPECT_NE(tricks->multiplierTxt->text().find('2'), std::string::npos);
    tricks->OnReward({"Ollie", "Kickflip"}, 20, 4);
    EXPECT_EQ(tricks->multiplierTxt->text(), Translation::Format("trick.maxcombo", {"4"}));
    EXPECT_NE(tricks->multiplierTxt->text(), Translation::Format("trick.combo", {"4"}));
}

TEST_F(TricksTest, AFinalisedChainPaysOutAfterTheDelayAndClearsAfterASecond) {
    tricks->OnReward({"Ollie"}, 30, 1);
    tricks->OnFinalize(30);
    EXPECT_EQ(tricks->coinTxt->text(), "+30");
    StepFrames(15);  // 0.25 s
    EXPECT_TRUE(blinger->activeBlings().empty());
    StepFrames(20);  // past 0.5 s
    EXPECT_EQ(blinger->activeBlings().size(), 1u);
    // -1 marks that no payout is pending, so the 30 coins are not paid twice.
    EXPECT_EQ(tricks->totalCoinReward, -1);
    EXPECT_EQ(GameData::GetTotalCoinCount(), 30);
    StepFrames(30);  // past 1 s
    EXPECT_EQ(tricks->coinTxt->text(), "");
}

TEST_F(TricksTest, ARewardDuringTheFinalisationPaysAtOnceAndStartsANewChain) {
    tricks->OnReward({"Ollie"}, 30, 1);
    tricks->OnFinalize(30);
    // 12 frames are 0.2 s, still inside the 0.5 s delay, so the payout seen next was triggered by
    // the new reward.
    StepFrames(12);
    tricks->OnReward({"Grind"}, 5, 1);
    EXPECT_EQ(blinger->activeBlings().size(), 1u);
    EXPECT_EQ(tricks->chainTxt->text(), "Grind");
    // No plus sign: that appears once a chain is finalised.
    EXPECT_EQ(tricks->coinTxt->text(), "5");
    EXPECT_EQ(tricks->finalizeTime, -1.0f);
}

} // namespace
