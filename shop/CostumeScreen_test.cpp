/*
 * Drives a spawned costume screen through its public methods and fields, then checks the game data
 * and widgets it leaves behind. The tests cover set order, pricing, whole-set steps, a coin
 * purchase, the short-of-coins path and a preset selection. The fixture spawns a new screen for
 * each test, after resetting the character and the preset.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "shop/Costume.h"
#include "shop/CostumeScreen.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ShopTestSupport.h"

namespace {

class CostumeScreenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The preset is static and outlives a test, so it is cleared before the spawn; the new
        // screen could otherwise consume a leftover value.
        CostumeScreen::openTo = {-1, -1, -1, -1};
        GameData::SetCharacter(0);
        screen = Spawn("Zorbi/Shop/CostumeScreen")->GetComponent<CostumeScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->controls.size(), 4u);
        ASSERT_NE(screen->costume.get(), nullptr);
    }
    /// Shows costume set `set` at every body location.
    void ShowSet(int set) {
        for (int p = 0; p < 4; ++p) screen->SelectItem(p, set, false);
    }
    CostumeScreen* screen = nullptr;
};

TEST_F(CostumeScreenTest, OwnedSetsComeFirstAndTheEquippedOneIsShown) {
    GameData::SetCostumePartUnlocked(7, 2);
    GameData::SetCostume(0);
    screen->UpdateOrdering(false);
    const std::vector<int>& set = screen->controls[0].set;
    EXPECT_EQ(set[0], 0);
    EXPECT_EQ(set[1], 7) << "any owned part puts a set among the owned ones";
    for (const auto& part : screen->controls) EXPECT_EQ(part.set, set) << "every part shows the same order";
    EXPECT_EQ(screen->selectedCostumeSetIndex(), 0);
    EXPECT_TRUE(screen->useBtn->gameObject().activeSelf());
}

TEST_F(CostumeScreenTest, LockedPartsCostAHundredAndTwentyFiveEach) {
    // Parts 0 and 1 of set 9 are owned, so two remain at 125 each, 250 in all; set 10 has all four
    // locked, giving 4 x 125 = 500.
    for (int p = 0; p < 2; ++p) GameData::SetCostumePartUnlocked(9, p);
    ShowSet(9);
    EXPECT_EQ(screen->GetSelectionCost(), 250);
    EXPECT_EQ(screen->SelectedProductsID(), "m.cowboy");
    ShowSet(10);
    EXPECT_EQ(screen->GetSelectionCost(), 500);
    EXPECT_FALSE(screen->useBtn->gameObject().activeSelf());
    EXPECT_TRUE(screen->coinBuy->gameObject().activeSelf());
    EXPECT_EQ(screen->cashPrice->text(), "Unavaliable") << "no store price";

    // Part 0 now shows set 3 while the other three stay on 10, so there is no single set to name
    // or to sell for cash.
    screen->SelectItem(0, 3, false);
    EXPECT_EQ(screen->selectedCostumeSetIndex(), -1);
    EXPECT_EQ(screen->SelectedProductsID(), "");
    EXPECT_FALSE(screen->cashBuy->interactable());
}

TEST_F(CostumeScreenTest, NextSetFirstAlignsAMixedSelectionThenSteps) {
    ShowSet(0);
    // Writes a position directly, not a set number. The lead is read before the first step because
    // that step only brings the stray part back to it; the second moves all four on by one.
    screen->controls[3].index = 4;  // the feet of another set
    const int lead = screen->leadingIndex();
    screen->CycleCostume(1);
    for (const auto& part : screen->controls) EXPECT_EQ(part.index, lead);
    screen->CycleCostume(1);
    for (const auto& part : screen->controls) EXPECT_EQ(part.index, lead + 1);
    screen->controls[0].index = 0;
    EXPECT_FALSE(screen->controls[0].TryCycle(-1)) << "at the start nothing moves";
}

TEST_F(CostumeScreenTest, ACoinPurchaseSpendsTheCostAfterThreeSecondsAndEquips) {
    engine::GameObject::Create("Global")->AddComponent<Global>();  // runs the 3-second wait
    // Equals the price of four locked parts, 4 x 125, so the balance must end at 0.
    GameData::AddMissionCoins(500);
    ShowSet(10);
    screen->BuyWithCoins();
    EXPECT_TRUE(screen->isTransacting);
    // At 60 frames per second 150 frames are 2.5 s, short of the wait; the next 40 make 190, about
    // 3.17 s, just past it.
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_TRUE(screen->isTransacting) << "still waiting at 2.5 s";
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(screen->isTransacting);
    EXPECT_EQ(GameData::GetTotalCoinCount(), 0) << "exactly the whole balance may be spent";
    EXPECT_TRUE(GameData::GetCostumeAvailable(10));
    EXPECT_EQ(GameData::GetCostumeForPart(0, 2), 10);
    EXPECT_TRUE(screen->transactionStatus->activeSelf()) << "the success text stays up";
}

TEST_F(CostumeScreenTest, ShortOfCoinsOpensTheDialogWhoseShopPathReturnsHere) {
    Spawn("Zorbi/Shop/InsufficientFundsDialog");
    ShowSet(11);
    screen->BuyWithCoins();
    EXPECT_FALSE(screen->isTransacting);
    ASSERT_TRUE(InsufficientFundsDialog::instance->activeSelf());
    screen->GetShopReturnAction()();
    EXPECT_EQ(CostumeScreen::openTo, (std::array<int, 4>{11, 11, 11, 11}));
}

TEST_F(CostumeScreenTest, APresetOfTheOtherCharactersSetSwitchesCharacter) {
    CostumeScreen::openTo = {23, 23, 23, 23};
    ASSERT_TRUE(screen->CheckSelectionOverride());
    EXPECT_EQ(GameData::GetCharacter(), 1);
    EXPECT_EQ(screen->selectedCostumeSetIndex(), 23);
    // The preset works once: the check has put all four entries back to -1.
    EXPECT_EQ(CostumeScreen::openTo, (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(screen->costume->GetCrashEffect(), 0) << "the astronaut's effect on the doll";
    EXPECT_TRUE(screen->setCrashEffectObj->activeSelf());
    EXPECT_FALSE(screen->randomizeBtn->interactable()) << "character 1 owns only the default set";
}

}  // namespace
