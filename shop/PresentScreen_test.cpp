/*
 * Tests the amounts drawn, the payout step and the season prize on a screen attached to a bare
 * object. Calls go straight to the screen's methods, and the label references stay empty, which
 * OnOpened tolerates.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "shop/ItemPrize.h"
#include "shop/PresentScreen.h"
#include "shop/ShopTestSupport.h"

namespace {

using Type = PresentScreen::Present::Type;

// The prize pool is static, so it is dropped both before and after a test to keep draws from
// carrying over.
class PresentTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ItemPrize::prizePool.reset();
        engine::GameObject* go = engine::GameObject::Create("Present");
        go->SetActive(false);
        screen = go->AddComponent<PresentScreen>();
    }
    void TearDown() override {
        ItemPrize::prizePool.reset();
        ShopTest::TearDown();
    }
    PresentScreen* screen = nullptr;
};

TEST_F(PresentTest, TheFirstDailyPresentIsTwoHundredCoinsThenCoinsOrKeys) {
    ASSERT_TRUE(screen->TryGetPresent());
    EXPECT_EQ(screen->present.type, Type::Coin);
    EXPECT_EQ(screen->present.value, 200);

    // Raises the collected count above 0, which ends the fixed first amount and lets the key
    // chance apply.
    GameData::SetPresentCollected();
    std::set<int> coins, keys;
    // Seeding from the loop makes the 200 draws repeatable while still reaching the three coin
    // amounts and three key counts.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        engine::Random::InitState(seed);
        screen->CreateDailyPresent();
        (screen->present.type == Type::Key ? keys : coins).insert(screen->present.value);
    }
    EXPECT_EQ(coins, (std::set<int>{50, 100, 150}));
    EXPECT_EQ(keys, (std::set<int>{1, 2, 3}));
}

TEST_F(PresentTest, OpeningPaysOutAndLeavesWhenNothingElseIsDue) {
    // Starting in Opening skips the home screen check and the timed routine, so the click below
    // pays out immediately.
    screen->state = PresentScreen::State::Opening;
    ASSERT_TRUE(screen->TryGetPresent());
    const int coins = GameData::GetTotalCoinCount();
    screen->OnClicked();
    EXPECT_EQ(screen->state, PresentScreen::State::Opened);
    EXPECT_EQ(GameData::GetTotalCoinCount(), coins + 200);
    EXPECT_EQ(GameData::GetPresentsCollected(), 1);
    EXPECT_FALSE(GameData::EligibleForPresentForDay());
    // The daily present is now used up and no other is due, so this click from Opened ends in
    // Back.
    screen->OnClicked();
    EXPECT_EQ(screen->state, PresentScreen::State::Closed);
}

TEST_F(PresentTest, TheThirdSeasonDayGivesAWholeBoard) {
    // Two days already collected select the third prize, the one that loops over three board
    // parts.
    GameData::current->presentsForSeasonCollectedStreak = 2;
    GameData::services.seasonUsingPresents = [] { return true; };
    GameData::services.seasonPresentsIdentifier = [] { return int64_t{0}; };
    screen->CreateChristmasPresent();
    ASSERT_EQ(screen->present.type, Type::Item);
    auto owned = [](BoardPartType kind, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += GameData::GetBoardPartAvailable(i, kind) ? 1 : 0;
        return n;
    };
    // The sum runs over 8 decks, 6 trucks and 12 graphics. It must grow by 3, one for each pass of
    // the payout loop, whichever parts are drawn.
    const int before = owned(BoardPartType::Deck, 8) + owned(BoardPartType::Trucks, 6) + owned(BoardPartType::Graphic, 12);
    screen->present.onCollected();
    EXPECT_EQ(owned(BoardPartType::Deck, 8) + owned(BoardPartType::Trucks, 6) + owned(BoardPartType::Graphic, 12), before + 3);
    EXPECT_EQ(GameData::current->presentsForSeasonCollected, 1);
}

}  // namespace
