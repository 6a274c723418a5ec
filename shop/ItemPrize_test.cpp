/*
 * Checks which pools a draw builds, what it unlocks and what equipping the prize changes. The
 * pools are static, so the fixture clears them around each test to keep one test's unlocks out of
 * the next one's draws.
 */
#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/ItemPrize.h"
#include "shop/ShopTestSupport.h"

namespace {

using Type = ItemPrize::Type;

class ItemPrizeTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ItemPrize::prizePool.reset();
        // A fixed seed makes the draws repeat from run to run.
        engine::Random::InitState(7);
    }
    void TearDown() override {
        ItemPrize::prizePool.reset();
        ShopTest::TearDown();
    }
};

TEST_F(ItemPrizeTest, TheFirstDrawBuildsEveryPoolAndABadKindTouchesNone) {
    // 9 lies one past the last kind, so Get returns before any pool is built.
    EXPECT_FALSE(ItemPrize::Get(static_cast<Type>(9)).has_value());
    EXPECT_FALSE(ItemPrize::prizePool.has_value());

    const auto prize = ItemPrize::Get(Type::BoardTrucks);
    ASSERT_TRUE(prize.has_value());
    ASSERT_EQ(ItemPrize::prizePool->size(), 9u);
    for (const auto& [type, pool] : *ItemPrize::prizePool) EXPECT_FALSE(pool.empty()) << static_cast<int>(type);
    EXPECT_EQ(prize->renderID, "Trucks");
    EXPECT_TRUE(GameData::GetBoardPartAvailable(prize->itemData->index, BoardPartType::Trucks));
}

TEST_F(ItemPrizeTest, ACostumePartUnlocksOneLocationAndItsEquipSwitchesCharacter) {
    // Starts as character 0, so that the switch to character 1 at the end is visible.
    GameData::SetCharacter(0);
    ItemPrize::SetPrizePool();
    // Only character 1's sporty set in the legs pool.
    ItemPrize::SetPrizeSet(Type::CostumeLegs, {CostumeDataSet::instance()->GetData(21)});
    // With a single entry in the legs pool the draw must give item 21, whatever the seed.
    const auto prize = ItemPrize::Get(Type::CostumeLegs);
    ASSERT_TRUE(prize.has_value());
    EXPECT_EQ(prize->itemData->index, 21);
    EXPECT_EQ(prize->renderID, "Legs");
    EXPECT_TRUE(GameData::GetCostumePartAvailable(21, 2));
    // Part 1 of the same costume stays locked: the prize covers part 2 alone.
    EXPECT_FALSE(GameData::GetCostumePartAvailable(21, 1));
    bool inSets = false;
    for (const DataSetItem* item : ItemPrize::prizePool->at(Type::CostumeSet)) inSets |= item->index == 21;
    EXPECT_TRUE(inSets) << "the set stays a whole-set prize until all four parts are owned";

    prize->onEquip();
    EXPECT_EQ(GameData::GetCostumeForPart(1, 2), 21);
    EXPECT_EQ(GameData::GetCharacter(), 1);
}

TEST_F(ItemPrizeTest, OnceEveryDeckIsOwnedDecksRepeat) {
    const auto winnable = DeckDataSet::instance()->GetWinnableItems();
    // As many draws as there are winnable decks are enough to own them all, because a deck already
    // won is not drawn again while others remain.
    for (std::size_t i = 0; i < winnable.size(); ++i) {
        const auto prize = ItemPrize::Get(Type::BoardDeck);
        ASSERT_TRUE(prize.has_value());
    }
    for (const DataSetItem* item : winnable) EXPECT_TRUE(GameData::GetBoardPartAvailable(item->index, BoardPartType::Deck));
    EXPECT_EQ(ItemPrize::prizePool->at(Type::BoardDeck), winnable) << "all owned: the full winnable list";

    // Puts a special board in use first, so the check below shows that equipping a deck leaves it.
    GameData::SetSpecialBoard(1);
    const auto again = ItemPrize::Get(Type::BoardDeck);
    ASSERT_TRUE(again.has_value());
    again->onEquip();
    EXPECT_FALSE(GameData::UsingSpecialBoard());
    EXPECT_EQ(GameData::GetBoardPart(BoardPartType::Deck), again->itemData->index);
}

}  // namespace
