// The store facade without a store app: its request queue and cache, transaction messages,
// purchase data and the deferred list.

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "store/StoreTestSupport.h"

namespace {

using nlohmann::json;
using State = StoreManager::SKPaymentTransactionState;
using store_testing::StoreTest;

// Builds a store answer in the shape `ProductInfo` reads. Every id gets the same price, 990000
// millionths, which is the 0.99 shown in its display text, so a test can check the cached amount
// without a table of prices.
std::string Details(const std::vector<std::string>& ids) {
    // Made an array explicitly: a default json value would dump as `null` for an empty id list,
    // while this dumps as `[]`.
    json list = json::array();
    for (const auto& id : ids)
        list.push_back({{"productId", id},
                        {"title", "T " + id},
                        {"description", "D"},
                        {"price", "$0.99"},
                        {"price_currency_code", "USD"},
                        {"price_amount_micros", 990000}});
    return list.dump();
}

// The base constructor has already reset the store's statics and built the engine when this one
// runs, so the component added here starts with an empty queue and cache. Tests call its message
// methods directly, in place of the billing client.
class StoreManagerTest : public StoreTest {
protected:
    StoreManagerTest() {
        // Reads the member on each call, so a test moves time simply by adding to `now`.
        StoreManager::utcNow = [this] { return now; };
        store = engine::GameObject::Create("Global")->AddComponent<StoreManager>();
    }
    // Runs ahead of the base destructor, so `IAB` is shut down while the engine and the temporary
    // folder still exist.
    ~StoreManagerTest() override { IAB::Deinit(); }

    /// A request whose answer lands in `answers[tag]`.
    void Ask(const std::string& tag, std::vector<std::string> ids) {
        // `Products` is a sorted map, so the names come out in id order whatever order was asked.
        // An answer without products leaves just the tag, as in "lost:".
        StoreManager::GetStoreProducts(ids, [this, tag](const StoreManager::Products& products) {
            std::string names;
            for (const auto& [id, p] : products) names += id + ";";
            answers.push_back(tag + ":" + names);
        });
    }

    StoreManager* store = nullptr;
    // A fixed start makes the expiry sums repeatable, and it lies far from the epoch, the default
    // of `validTil`.
    StoreManager::Clock::time_point now = StoreManager::Clock::time_point{} + std::chrono::hours(500000);
    std::vector<std::string> answers;
};

TEST_F(StoreManagerTest, OneRequestAtATimeWithACache) {
    Ask("first", {"a", "b"});
    Ask("second", {"c"});
    EXPECT_TRUE(answers.empty());
    // The request being asked stays in the queue until it is answered, so the count is two and not
    // one.
    EXPECT_EQ(StoreManager::productRequestQueue.size(), 2u) << "the second waits behind the first";

    // Answers carry no request id: this one completes the head, and only then is the second
    // request's turn.
    store->ProductInfo(Details({"a", "b"}));
    EXPECT_EQ(answers, std::vector<std::string>{"first:a;b;"});
    store->ProductInfo(Details({"c"}));
    EXPECT_EQ(answers.back(), "second:c;");
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(StoreManager::GetCachedProductInfo("a", now));
    EXPECT_EQ(StoreManager::GetCachedProductInfo("a", now)->priceAmountMicros, 990000);

    // All cached and fresh: answered at once; one stale id sends the whole request on.
    now += std::chrono::minutes(14);
    // Fourteen minutes is inside the 15-minute lifetime, so the handler runs within the call and
    // no `ProductInfo` is needed.
    Ask("cached", {"a", "c"});
    EXPECT_EQ(answers.back(), "cached:a;c;");
    store->ProductInfo(Details({"c"}));  // c is fresh again, a is not
    now += std::chrono::minutes(2);
    // The clock stands at minute 16 and the copy of "a" ran out at minute 15. The request is not
    // split: nothing is answered from the cache and both ids wait in the queue.
    Ask("stale", {"a", "c"});
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(StoreManager::productRequestQueue.size(), 1u);
}

// Requests live for one minute, and the check is made when another request arrives. At 61 seconds
// both waiting requests are past it, so their handlers get empty maps in queue order and only "c"
// remains.
TEST_F(StoreManagerTest, AnUnansweredHeadExpiresWhenTheNextRequestComes) {
    Ask("lost", {"a"});
    Ask("behind", {"b"});
    now += std::chrono::seconds(61);
    Ask("new", {"c"});
    EXPECT_EQ(answers, (std::vector<std::string>{"lost:", "behind:"}));
    ASSERT_EQ(StoreManager::productRequestQueue.size(), 1u);
    EXPECT_EQ(StoreManager::productRequestQueue.front().productIds, std::vector<std::string>{"c"});
}

TEST_F(StoreManagerTest, AnswersThatChangeNothing) {
    store->ProductInfo(Details({"late"}));
    EXPECT_FALSE(StoreManager::GetCachedProductInfo("late", now)) << "a late answer is not cached";

    Ask("head", {"a"});
    // In turn: an object instead of an array, text that does not parse, a product lacking its
    // other fields, and an element that is no object.
    for (const char* bad : {"{}", "not json", R"([{"productId":"a"}])", "[1]"}) store->ProductInfo(bad);
    EXPECT_TRUE(answers.empty()) << "malformed answers leave the head waiting";
    // An empty array is a well-formed answer, so unlike the malformed ones it completes the head.
    store->ProductInfo("[]");
    EXPECT_EQ(answers, std::vector<std::string>{"head:"}) << "a store that cannot be reached answers empty";
}

// The digits are `SKPaymentTransactionState` values: 4 defers the product, 1 buys it and takes it
// off the deferred list, 3 restores it, 0 only announces the purchase. The transaction id after
// the second comma may be absent.
TEST_F(StoreManagerTest, TransactionMessages) {
    store->TransactionUpdate("kx.coinpack.1,4");
    EXPECT_TRUE(StoreManager::IsTransactionDeferred("kx.coinpack.1"));
    store->TransactionUpdate("kx.coinpack.1,1,GPA.1234");
    EXPECT_FALSE(StoreManager::IsAnyTransactionDeferred());
    EXPECT_FALSE(StoreManager::deferredTransactions) << "none once empty";
    EXPECT_EQ(GameData::current->coinsPurchased, store_testing::COINS_PER_PACK) << "credited once";
    store->TransactionUpdate("skater.removeads,3");
    EXPECT_TRUE(GameData::HasPaidToRemoveAds());
    store->TransactionUpdate("kx.keypack.1,0");
    // No state, an empty state, a state that is no number and one outside 0 to 5: none may reach
    // the listeners or the reports.
    for (const char* ignored : {"kx.coinpack.1", "kx.coinpack.1,", "kx.coinpack.1,x", "kx.coinpack.1,9"})
        store->TransactionUpdate(ignored);

    EXPECT_EQ(events, (std::vector<std::string>{"kx.coinpack.1 4", "kx.coinpack.1 1", "skater.removeads 3",
                                                "kx.keypack.1 0"}));
    EXPECT_EQ(reports, (std::vector<std::string>{"IAP Deferred kx.coinpack.1", "IAP Purchased kx.coinpack.1",
                                                 "IAP Restored skater.removeads"}))
        << "Purchasing sends no analytics";
}

// Purchase data numbers its states differently from the transaction enum: here 0 means purchased.
// A missing state must therefore not default to 0, or the second message would grant the doubler.
TEST_F(StoreManagerTest, PurchaseDataIsAppliedOnlyWhenPurchased) {
    store->PurchaseInfo(R"({"productId":"kx.coindoubler.1","purchaseToken":"t1","purchaseState":1})");
    store->PurchaseInfo(R"({"productId":"kx.coindoubler.1","purchaseToken":"t1"})");
    store->PurchaseInfo("[]");
    EXPECT_FALSE(GameData::HasCoinDoubler());
    store->PurchaseInfo(R"({"productId":"kx.coindoubler.1","purchaseToken":"t1","purchaseState":0})");
    EXPECT_TRUE(GameData::HasCoinDoubler());
}

TEST_F(StoreManagerTest, WithoutAStoreABuyFailsOnALaterFrame) {
    // The refusal is told twice: by the return value at once, and by a Failed event (2) that comes
    // with a later frame, never inside the call.
    EXPECT_FALSE(StoreManager::RequestProductPayment("kx.coinpack.2"));
    EXPECT_TRUE(events.empty());
    Step(2);
    EXPECT_EQ(events, std::vector<std::string>{"kx.coinpack.2 2"});

    bool restored = false;
    StoreManager::RestorePurchases([&](bool result) { restored = result; });
    EXPECT_TRUE(restored);
}

TEST_F(StoreManagerTest, ReceiptHooksAnswerNone) {
    int answered = 0;
    // A receipt that is not null would add 100, so a wrong answer cannot pass for a right count.
    StoreManager::RefreshReceipt([&](const IAP::AppReceipt* receipt) { answered += receipt == nullptr ? 1 : 100; });
    EXPECT_EQ(answered, 0);
    StoreManager::EnableAppReceiptRefresh();
    EXPECT_EQ(answered, 1) << "waiting handlers hear none";
    StoreManager::RefreshReceipt([&](const IAP::AppReceipt* receipt) { answered += receipt == nullptr ? 1 : 100; });
    EXPECT_EQ(answered, 2) << "answered at once once enabled";

    IAP::AppReceipt receipt;
    IAP::InAppPurchaseReceipt removeAds;
    removeAds.product_id = "skater.removeads";
    receipt.in_app.push_back(removeAds);
    StoreManager::ApplyNonConsumablePurchases(&receipt);
    EXPECT_TRUE(GameData::HasPaidToRemoveAds());
}

}  // namespace
