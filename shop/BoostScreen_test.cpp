/*
 * Checks the upgrade shop through its public methods: the price ladder up to the top level, and
 * the refusal when coins run short. Each test starts from a freshly spawned screen focused on the
 * first power-up and reads results from both the widgets and the profile.
 */
#include <gtest/gtest.h>

#include "engine/canvas/Text.h"
#include "shop/BoostScreen.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ShopTestSupport.h"
#include "skater/PowerupDataSet.h"

namespace {

class BoostScreenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // A static left over from another test would move the first focus away from 0, so it is
        // reset before the spawn.
        BoostScreen::openTo = -1;
        screen = Spawn("Zorbi/Shop/BoostScreen")->GetComponent<BoostScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->powerupStubs.size(), 4u);
        ASSERT_EQ(screen->selectedIndex, 0);
    }
    BoostScreen* screen = nullptr;
};

TEST_F(BoostScreenTest, EachUpgradeCostsTwiceTheLastUntilTheMaximum) {
    // Exactly the whole ladder: 100 + 200 + 400 + 800 = 1500.
    GameData::AddMissionCoins(1500);
    for (const int price : {100, 200, 400, 800}) {
        EXPECT_EQ(screen->GetUpgradePrice(), price);
        screen->Buy();
    }
    EXPECT_EQ(GameData::GetTotalCoinCount(), 0) << "the last upgrade took exactly the balance";
    EXPECT_EQ(GameData::GetPowerupLevel(0), 5);
    EXPECT_TRUE(screen->maxedObj->activeSelf());
    EXPECT_FALSE(screen->upgradeBtnObj->activeSelf());
    EXPECT_EQ(screen->powerupFocus.description->text(), PowerupDataSet::instance()->GetData(0)->description())
        << "no next-level line at the top";
    for (const auto& marker : screen->powerupFocus.levels) EXPECT_TRUE(marker->activeSelf());
}

TEST_F(BoostScreenTest, TheFocusShowsItsLevelAndShortOfCoinsAsksForMore) {
    GameData::SetPowerupLevel(2, 3);
    screen->FocusOn(2);
    int filled = 0;
    for (const auto& marker : screen->powerupFocus.levels) filled += marker->activeSelf() ? 1 : 0;
    EXPECT_EQ(filled, 3);
    EXPECT_NE(screen->powerupFocus.description->text().find('\n'), std::string::npos) << "the next level's duration";

    // Buy reaches the dialog through its static instance, so one must exist before the call.
    Spawn("Zorbi/Shop/InsufficientFundsDialog");
    // Going from level 3 to 4 costs 100 x 2^2 = 400 coins, and this test adds none, so the level
    // must stay at 3.
    screen->Buy();
    EXPECT_EQ(GameData::GetPowerupLevel(2), 3);
    EXPECT_TRUE(InsufficientFundsDialog::instance->activeSelf());
}

}  // namespace
