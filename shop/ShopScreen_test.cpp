/*
 * Tests the shop screen and the insufficient-funds dialog on live copies of their templates. The
 * screen tests write prices and transaction state directly and then call the refresh or update
 * method, so no store has to answer. The dialog tests check the link between the two: the dialog
 * leaves a return action in a static of ShopScreen, and the screen's BACK uses it up.
 */
#include <gtest/gtest.h>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "online/Translation.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ShopScreen.h"
#include "shop/ShopTestSupport.h"

namespace {

using State = StoreManager::SKPaymentTransactionState;

// Spawns a fresh screen for each test. The size check in SetUp matters because the helpers use one
// index for both the items and the rows.
class ShopScreenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The override is static and outlives the screen, so one test's leftover would steer the
        // next test's BACK.
        ShopScreen::fromShopTransitionOverride = nullptr;
        GameData::adsRemoved = GameData::hasCoinDoubler = false;
        go = Spawn("Zorbi/Shop/ShopScreen");
        screen = go->GetComponent<ShopScreen>();
        ASSERT_EQ(screen->shopItemObjects.size(), screen->shopItems.size());
    }
    void TearDown() override {
        ShopScreen::fromShopTransitionOverride = nullptr;
        ShopTest::TearDown();
    }
    /// Every row priced, then refreshed.
    void PriceAll() {
        screen->prices = std::vector<std::optional<std::string>>(screen->shopItems.size(), std::string("$1"));
        screen->UpdateState();
    }
    [[nodiscard]] bool RowShown(const std::string& id) const {
        for (std::size_t i = 0; i < screen->shopItems.size(); ++i)
            if (screen->shopItems[i]->id == id) return screen->shopItemObjects[i].rowObject->activeSelf();
        // Reaching this point means the id is not in the data set, which is reported as a failure
        // so that a mistyped id cannot pass for a hidden row.
        ADD_FAILURE() << id;
        return false;
    }
    [[nodiscard]] std::string Status() const { return screen->transactionStatusText->text(); }

    engine::GameObject* go = nullptr;
    ShopScreen* screen = nullptr;
};

TEST_F(ShopScreenTest, OwnedOneTimeProductsAndUnpricedRowsAreHidden) {
    GameData::adsRemoved = true;
    GameData::hasCoinDoubler = true;
    // With everything priced, ownership is the one remaining reason for a row to be hidden.
    PriceAll();
    EXPECT_TRUE(RowShown("kx.coinpack.1"));
    EXPECT_TRUE(RowShown("kx.keydoubler.1"));
    EXPECT_FALSE(RowShown("skater.removeads"));
    EXPECT_FALSE(RowShown("kx.coindoubler.1"));
    EXPECT_EQ(screen->shopItemObjects[0].price->text(), "$1");

    (*screen->prices)[1].reset();
    screen->UpdateState();
    EXPECT_FALSE(screen->shopItemObjects[1].rowObject->activeSelf());
    // The price is back, but UpdateState has no step that activates a row again.
    PriceAll();
    EXPECT_FALSE(screen->shopItemObjects[1].rowObject->activeSelf()) << "a hidden row stays hidden";
}

TEST_F(ShopScreenTest, TransactionOutcomesOfItsOwnProductOnly) {
    PriceAll();
    // Puts the screen in the middle of a purchase without asking the store for one.
    screen->transactionProduct = "kx.coinpack.2";
    screen->EnableInteraction(false);
    screen->OnTransactionUpdate("kx.coinpack.3", State::Failed);
    EXPECT_TRUE(screen->transactionProduct.has_value()) << "another product's update is ignored";

    screen->OnTransactionUpdate("kx.coinpack.2", State::Purchasing);
    EXPECT_TRUE(screen->transactionStatusObj->activeSelf());
    EXPECT_EQ(Status(), Translation::Get(std::string("iap.purchasing")));
    screen->OnTransactionUpdate("kx.coinpack.2", State::Failed);
    EXPECT_FALSE(screen->transactionProduct.has_value());
    EXPECT_TRUE(go->GetComponent<engine::CanvasGroup>()->interactable);
    EXPECT_EQ(Status(), Translation::Get(std::string("iap.transactionfailed")));

    // The failure above cleared the product, so a second purchase has to be set up before its
    // cancellation counts.
    screen->transactionProduct = "kx.coinpack.2";
    screen->OnTransactionUpdate("kx.coinpack.2", State::Canceled);
    EXPECT_FALSE(screen->transactionProduct.has_value());
    EXPECT_EQ(Status(), Translation::Get(std::string("iap.transactionfailed"))) << "the panel keeps what it showed";
}

TEST_F(ShopScreenTest, BackRunsTheCallersWayBackOnce) {
    int back = 0;
    ShopScreen::fromShopTransitionOverride = [&back] { ++back; };
    screen->BackPressed();
    // The second press finds no override left and takes the ordinary way out, so the counter stays
    // at 1.
    screen->BackPressed();
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(ShopScreen::fromShopTransitionOverride);
}

// Spawning the template is expected to set the dialog's static instance, which the tests then use.
class DialogTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ShopScreen::fromShopTransitionOverride = nullptr;
        Spawn("Zorbi/Shop/InsufficientFundsDialog");
        dialog = InsufficientFundsDialog::instance;
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        ShopScreen::fromShopTransitionOverride = nullptr;
        ShopTest::TearDown();
    }
    InsufficientFundsDialog* dialog = nullptr;
};

TEST_F(DialogTest, WithoutAVideoOnlyTheShopIsOfferedAndItLeadsBack) {
    int back = 0;
    dialog->Show([&back] { ++back; });
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_FALSE(dialog->coinAdButtonRoot->activeSelf()) << "no rewarded video here";
    // Result 1 leads to the shop: the action given to Show becomes the screen's override. Calling
    // it by hand stands for the player pressing BACK there.
    dialog->DismissWithResult(1);
    EXPECT_FALSE(dialog->activeSelf());
    ASSERT_TRUE(ShopScreen::fromShopTransitionOverride);
    ShopScreen::fromShopTransitionOverride();
    EXPECT_EQ(back, 1);

    // Cleared first, so that the check after the dismissal cannot be satisfied or broken by the
    // first half.
    ShopScreen::fromShopTransitionOverride = nullptr;
    dialog->Show([] {});
    dialog->DismissWithResult(0);
    EXPECT_FALSE(ShopScreen::fromShopTransitionOverride) << "a dismissal leaves no way back behind";
}

TEST_F(DialogTest, AVideoPaysAtMostAHundredCoins) {
    const int coins = GameData::GetTotalCoinCount();
    // A reward of 150 is cut to 100, so the total rises from coins to coins + 100.
    dialog->OnAdResult("Coins", 150);
    EXPECT_EQ(GameData::GetTotalCoinCount(), coins + 100);
    // Neither an empty reward nor one in another currency may change the coin total, which stays
    // at coins + 100.
    dialog->OnAdResult("NoReward", 0);
    dialog->OnAdResult("Keys", 5);
    EXPECT_EQ(GameData::GetTotalCoinCount(), coins + 100);
}

}  // namespace
