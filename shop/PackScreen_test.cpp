/*
 * Checks how the pack screen groups contents, reports ownership and reacts to tile clicks, using a
 * spawned screen and two packs, one nested in the other. The tests call Show and the click
 * handlers directly, without going through LoadAndShow.
 */
#include <gtest/gtest.h>

#include "shop/CostumeDataSet.h"
#include "shop/CostumeScreen.h"
#include "shop/DeckDataSet.h"
#include "shop/PackScreen.h"
#include "shop/PackScreenItem.h"
#include "shop/ShopTestSupport.h"

namespace {

PurchasePacks::Pack MakePack(std::string id, std::vector<std::string> items) {
    PurchasePacks::Pack pack;
    pack.productID = std::move(id);
    pack.productIDs = std::move(items);
    pack.title = "Pack " + pack.productID;
    return pack;
}

// Registers the packs before a test first calls Show, because that call sizes the tile list from
// the largest registered pack: five ids in pack.big. The pack list, showMe and openTo are static,
// so they are reset to keep one test's values out of the next.
class PackScreenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        PurchasePacks::ResetForTests();
        PackScreen::showMe = nullptr;
        CostumeScreen::openTo = {-1, -1, -1, -1};
        PurchasePacks::AddPack(MakePack("pack.inner", {"deck.pro"}));
        PurchasePacks::AddPack(MakePack("pack.big", {"graphic.camo", "pack.inner", "m.robot", "nothing.here", "trucks.gold"}));
        screen = Spawn("Zorbi/Shop/PackScreen")->GetComponent<PackScreen>();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        PurchasePacks::ResetForTests();
        PackScreen::showMe = nullptr;
        ShopTest::TearDown();
    }
    PackScreen* screen = nullptr;
};

TEST_F(PackScreenTest, ContentsAreGroupedByTypeInDataSetOrder) {
    screen->Show(PurchasePacks::GetPackFromPackProductID("pack.big"));
    std::vector<PackItem::Type> types;
    for (const PackItem& item : screen->packContents) types.push_back(item.type);
    EXPECT_EQ(types, (std::vector<PackItem::Type>{PackItem::Type::Costume, PackItem::Type::Trucks, PackItem::Type::Graphic,
                                                  PackItem::Type::Pack}))
        << "an id no set knows is left out";
    // Five ids give five tiles, but nothing.here yields no item, so index 3 is the last active
    // tile and index 4 is hidden.
    ASSERT_EQ(screen->packContentTabs.size(), 5u) << "tiles for the largest valid pack";
    EXPECT_TRUE(screen->packContentTabs[3]->gameObject().activeSelf());
    EXPECT_FALSE(screen->packContentTabs[4]->gameObject().activeSelf());
    EXPECT_FALSE(screen->buyButton->activeSelf()) << "not priced by the store yet";
    EXPECT_EQ(screen->packContents[3].label, "Pack pack.inner");
}

TEST_F(PackScreenTest, APackOfOwnedItemsSaysSoAndAPackInsideIsNeverOwned) {
    const auto inner = PurchasePacks::GetPackFromPackProductID("pack.inner");
    GameData::SetBoardPartUnlocked(DeckDataSet::instance()->GetIndex("deck.pro"), BoardPartType::Deck);
    // A price is set by hand so that the missing buy button can be put down to ownership and not
    // to an unpriced pack.
    screen->packPrice = 990000;
    screen->Show(inner);
    EXPECT_TRUE(screen->transactionStatus->activeSelf());
    EXPECT_FALSE(screen->buyButton->activeSelf());

    // The last item is pack.inner. Its only deck was unlocked above, yet the nested pack still
    // does not count as unlocked.
    screen->Show(PurchasePacks::GetPackFromPackProductID("pack.big"));
    EXPECT_FALSE(screen->packContents.back().unlocked());
}

TEST_F(PackScreenTest, TilesOpenTheirItemOrThePackInside) {
    screen->Show(PurchasePacks::GetPackFromPackProductID("pack.big"));
    auto openCostume = screen->GetPackContentItemClickHandler(screen->packContents[0]);
    openCostume();
    EXPECT_EQ(CostumeScreen::openTo[0], CostumeDataSet::instance()->GetIndex("m.robot"));
    // The handler calls Show on this same screen, so currentPack changes and packContents is
    // rebuilt.
    screen->GetPackContentItemClickHandler(screen->packContents.back())();
    EXPECT_EQ(screen->currentPack->productID, "pack.inner");
}

}  // namespace
