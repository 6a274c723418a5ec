/*
 * Tests the coin fly and the coin counter together, frame by frame. Each case starts from a
 * balance of 500, usually puts the counter on hold, adds coins to the game data and spawns a
 * matching group. Credits are recorded from the update event, and the flight is stepped until no
 * group is active.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/GameData.h"
#include "engine/canvas/Text.h"
#include "engine/core/TestSupport.h"
#include "ui/BlingCoin.h"
#include "ui/CoinBlinger.h"
#include "ui/UICoins.h"

namespace {

// Game data and the blinger's events are static, so the destructor resets the data and removes the
// listener, which captures this fixture.
class CountersTest : public engine::testing::EngineTest {
protected:
    CountersTest() {
        engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        GameData::current = std::make_unique<GameData>();
        GameData::ResetSessionStats();
        GameData::AddPresentCoins(500);
        auto* counterObject = engine::GameObject::Create("Coins");
        counterObject->AddComponent<engine::Text>();
        counter = counterObject->AddComponent<UICoins>();
        blinger = engine::GameObject::Create("CoinFly")->AddComponent<CoinBlinger>();
        updates = CoinBlinger::onBlingUpdate.Add([this](int, int credited) { credits.push_back(credited); });
    }
    ~CountersTest() override {
        CoinBlinger::onBlingUpdate.Remove(updates);
        GameData::ResetSessionStats();
        GameData::current.reset();
    }
    [[nodiscard]] std::string Shown() const { return counter->gameObject().GetComponent<engine::Text>()->text(); }
    // The frame limit keeps a group that never lands from hanging the test; 600 frames are 20 s at
    // the fixture's step.
    void FlyUntilDone(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !blinger->activeBlings().empty(); ++i) StepFrames(1);
    }

    UICoins* counter = nullptr;
    CoinBlinger* blinger = nullptr;
    std::vector<int> credits;
    int updates = 0;
};

TEST_F(CountersTest, ABigRewardFliesFiftyCoinsAndTheCounterStepsUpToTheFullValue) {
    StepFrames(1);
    EXPECT_EQ(Shown(), "500");
    // The hold comes before the balance changes, so the counter keeps showing 500 until coins
    // land.
    UICoins::WaitForBling(true);
    GameData::AddTrickCoins(120);  // the profile holds the new balance at once
    blinger->SpawnBling({640, 360}, 120);
    ASSERT_EQ(blinger->activeBlings().size(), 1u);
    EXPECT_EQ(blinger->activeBlings().begin()->second->total, 50);
    EXPECT_FLOAT_EQ(blinger->activeBlings().begin()->second->coinMoveBDuration, 0.99f);
    StepFrames(5);
    EXPECT_EQ(Shown(), "500") << "the counter holds the balance from before the reward";
    FlyUntilDone();
    ASSERT_EQ(credits.size(), 50u);
    // Each landing is worth 120 / 50 = 2.4, so the running totals 2.4, 4.8 and 7.2 round down to
    // these.
    EXPECT_EQ((std::vector<int>{credits[0], credits[1], credits[2]}), (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(credits.back(), 120);
    EXPECT_EQ(Shown(), "620");
    EXPECT_FALSE(counter->waitForBling());
}

TEST_F(CountersTest, AHoldWithoutAutoReleaseLastsUntilReleased) {
    UICoins::WaitForBling(false);
    // The second call asks for automatic release, but the earlier hold without it must still win.
    UICoins::WaitForBling(true);
    GameData::AddTrickCoins(3);
    blinger->SpawnBling({640, 360}, 3);
    FlyUntilDone();
    EXPECT_TRUE(counter->waitForBling());
    // Landed coins are shown even during the hold: 500 + 3.
    EXPECT_EQ(Shown(), "503");
    GameData::AddTrickCoins(10);  // e.g. doubled pickups, not flown
    StepFrames(30);
    EXPECT_EQ(Shown(), "503");
    UICoins::ReleaseWaitForBling();
    StepFrames(60);
    EXPECT_FALSE(counter->waitForBling());
    EXPECT_EQ(Shown(), "513") << "the difference is damped in once the hold ends";
}

TEST_F(CountersTest, ReleaseWhileAGroupFliesWaitsForItsLanding) {
    UICoins::WaitForBling(false);
    GameData::AddTrickCoins(1);
    blinger->SpawnBling({640, 360}, 1);
    UICoins::ReleaseWaitForBling();
    // The release is only remembered here, as the single coin is still in the air.
    EXPECT_TRUE(counter->waitForBling());
    FlyUntilDone();
    EXPECT_FALSE(counter->waitForBling());
    EXPECT_EQ(credits, std::vector<int>{1});
}

TEST_F(CountersTest, ScatterStartsStayOnScreenAndNothingStartsForNoCoins) {
    struct Case {
        float y, radius, want;
    };
    // The first two cases would cross the top of 720 or the bottom; the last two fit and stay
    // unchanged.
    for (const Case& c : {Case{700, 150, 570}, Case{10, 35, 45}, Case{400, 150, 400}, Case{100, 35, 100}})
        EXPECT_FLOAT_EQ(blinger->EndPosOffsetScreenSafe({5, c.y}, c.radius).y, c.want) << c.y;
    blinger->SpawnBling({0, 0}, 0);
    blinger->SpawnBling({0, 0}, -3);
    EXPECT_TRUE(blinger->activeBlings().empty());
    EXPECT_EQ(blinger->coins().size(), 101u);
}

// With 101 coins, the first two groups take numbers 0 to 99. The third takes number 100, then
// wraps to 0 to 48, so the first group has one coin left in the air and is not complete.
TEST_F(CountersTest, MoreThanThePoolStealsTheOldestCoinsAndStillCreditsEveryGroup) {
    std::vector<int> completed;
    const int id = CoinBlinger::onBlingComplete.Add([&](int g) { completed.push_back(g); });
    blinger->SpawnBling({640, 360}, 50);
    blinger->SpawnBling({640, 360}, 50);
    blinger->SpawnBling({640, 360}, 50);  // 49 of its coins are the first group's, landed first
    EXPECT_EQ(blinger->activeBlings().at(0)->returned, 49);
    EXPECT_TRUE(completed.empty());
    FlyUntilDone();
    // Sorted because the check is that each group completes once, not in which order.
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2}));
    CoinBlinger::onBlingComplete.Remove(id);
}

} // namespace
