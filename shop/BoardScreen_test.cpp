/*
 * Exercises the board shop tab against a real spawned prefab and the player's profile in GameData.
 * Each test puts the profile or the static presets into a known state, activates the tab or calls
 * its methods, then reads back mode, prices, labels, profile or preview scale. Activation is where
 * presets and the equipped board are taken in, so changes to either need a reopen before they
 * show.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "shop/BoardScreen.h"
#include "shop/ShopTestSupport.h"
#include "shop/SpecialBoardSet.h"

namespace {

using Part = BoardSkin::PartType;

class BoardScreenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The presets are static and outlive a test, so they are cleared before the spawn, whose
        // activation would otherwise read a leftover.
        BoardScreen::openTo = {-1, -1, -1, -1};
        go = Spawn("Zorbi/Shop/BoardScreen");
        screen = go->GetComponent<BoardScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->boardSkin.get(), nullptr);
    }
    /// Activates the tab again (its activation reads the presets and the equipped board).
    void Reopen() {
        go->SetActive(false);
        go->SetActive(true);
    }
    engine::GameObject* go = nullptr;
    BoardScreen* screen = nullptr;
};

TEST_F(BoardScreenTest, TheTabOpensOnTheCategoryOfTheEquippedBoard) {
    EXPECT_FALSE(screen->specialMode);
    GameData::SetSpecialBoardUnlocked(2);
    GameData::SetSpecialBoard(2);
    Reopen();
    EXPECT_TRUE(screen->specialMode);
    EXPECT_EQ(screen->GetSpecialBoardIndex(), 2);
    EXPECT_TRUE(screen->useBtn->gameObject().activeSelf());
    ASSERT_TRUE(screen->boardSkin->specialData.has_value());
    EXPECT_TRUE(screen->specialBoardPowerupObj->activeSelf());
    EXPECT_TRUE(screen->categoryTabs[0]->activeSelf()) << "the Workshop tab leads back";
}

TEST_F(BoardScreenTest, PricesOfBothCategories) {
    // SelectItem takes the part first and the index second. Entry 3 is still locked for deck,
    // trucks and graphic, so the price is 3 x 300 = 900; unlocking the trucks below leaves 2 x 300
    // = 600.
    for (int p = 0; p < 3; ++p) screen->SelectItem(p, 3, false);
    EXPECT_EQ(screen->GetSelectionCost(), 900);
    GameData::SetBoardPartUnlocked(3, Part::Trucks);
    EXPECT_EQ(screen->GetSelectionCost(), 600);
    screen->ShowSpecialBoards(true);
    screen->SelectItem(3, 1, false);
    EXPECT_EQ(screen->GetSelectionCost(), 1500);
    EXPECT_EQ(screen->SelectedProductsID(), "") << "no store price, no store product";
    EXPECT_EQ(screen->cashPrice->text(), "Unavaliable");
    // One price per special board, so that the selected board 1 has an entry too. The cash label
    // follows only after UpdateState.
    screen->prices = std::vector<std::optional<std::string>>(SpecialBoardSet::instance()->Length(), std::string("$2"));
    screen->UpdateState();
    EXPECT_EQ(screen->SelectedProductsID(), SpecialBoardSet::instance()->GetID(1));
    EXPECT_EQ(screen->cashPrice->text(), "$2");
    EXPECT_EQ(screen->GetSelectionCost(), 1500) << "coins cost the same with a store price";
}

TEST_F(BoardScreenTest, UsingAStandardCombinationRemovesTheSpecialBoard) {
    GameData::SetSpecialBoardUnlocked(0);
    GameData::SetSpecialBoard(0);
    BoardScreen::OpenToStandard({{Part::Deck, 0}});
    Reopen();
    EXPECT_FALSE(screen->specialMode) << "a standard preset opens the workshop";
    // Exit with true writes the selection to the profile, which is what the two checks below read.
    screen->Exit(true);
    EXPECT_FALSE(GameData::UsingSpecialBoard());
    EXPECT_EQ(GameData::GetBoardPart(Part::Deck), 0);
}

TEST_F(BoardScreenTest, ASpecialPresetOpensTheImportOnThatBoard) {
    BoardScreen::openTo[3] = 3;
    Reopen();
    EXPECT_TRUE(screen->specialMode);
    EXPECT_EQ(screen->GetSpecialBoardIndex(), 3);
    // The preset is used up by the activation, so the next one does not jump to this board again.
    EXPECT_EQ(BoardScreen::openTo[3], -1);
    EXPECT_FALSE(screen->randomizeBtn->interactable()) << "no two owned special boards";
}

TEST_F(BoardScreenTest, ThePreviewBoardIsFittedToACommonLength) {
    screen->SelectItem(0, 0, false);
    const BoardSkin& skin = *screen->boardSkin;
    const float length = skin.deck.frontTruckOffset + skin.deck.rearTruckOffset;
    // Longer boards are drawn at a smaller scale. With the default fields a length of 0.8 gives t
    // = 0.6 / 0.8 = 0.75 and a scale of 0.8 + 0.4 x 0.75 = 1.1; at 0.6 or shorter, t stops at 1
    // and the scale at 1.2.
    const float t = std::clamp(screen->averageBoardLength / length, 0.0f, 1.0f);
    EXPECT_NEAR(skin.transform().localScale().x, screen->boardScaleMin + (screen->boardScaleMax - screen->boardScaleMin) * t, 1e-5f);
}

}  // namespace
