// The billing client and the store facade against the platform's simulated store: details, a
// buy answered by the dialog, the purchase applied to the profile and consumed, owned purchases
// at start, and results the client must refuse.

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MessageQueue.h"
#include "platform/BillingService.h"
#include "platform/Platform.h"
#include "platform/PlatformOverlay.h"
#include "platform/PurchaseSheet.h"
#include "platform/AdPlayer.h"
#include "platform/StoreKeys.h"
#include "services/Analytics.h"
#include "store/StoreTestSupport.h"

namespace {

using nlohmann::json;
using store_testing::StoreTest;

// Runs the store facade and the billing client against a simulated platform. Tests steer the buy
// dialog through `dialog`, then wait for entries in the inherited `events` and `reports`.
class BillingTest : public StoreTest {
protected:
    // Buy and Cancel answer the request at once. Hold stores the answer in `held` without calling
    // it, which leaves the buy pending while a test posts results of its own.
    enum class Dialog { Buy, Cancel, Hold };

    // Member initializers run before this body, so `phone` already exists. The callback reads
    // `dialog` at the time of each buy, so a test can change it between two requests.
    BillingTest() {
        phone->store().SetBuyDialog([this](const platform::BillingService::BuyRequest& request,
                                           std::function<void(bool)> answer) {
            dialogs.push_back(request.productId);
            if (dialog == Dialog::Hold) held = std::move(answer);
            else answer(dialog == Dialog::Buy);
        });
        // Activity results are posted to an object by the name "Global", so it must exist before
        // any result is sent.
        engine::GameObject::Create("Global")->AddComponent<Global>();
    }
    // The client is shut down first, while the service it talks to is still there.
    ~BillingTest() override {
        IAB::Deinit();
        phone.reset();
    }

    /// Creates the store facade and waits for the service connection.
    void StartStore() {
        StoreManager::Create();
        ASSERT_NE(StoreManager::instance, nullptr);
        // Waiting for the connection here means that no test requests a product before the service
        // is bound.
        ASSERT_TRUE(StepUntil([] { return IAB::connected(); }));
        Settle();
    }
    /// Lets the start-up listing (queued by the waiter in the next frame) and every other
    /// worker finish, and delivers their messages.
    void Settle() {
        // The steps before the wait matter: the listing is queued a frame later, and waiting at
        // once could find no worker to wait for. The steps after it deliver what the workers
        // posted.
        Step(2);
        IAB::WaitForWorkers();
        Step(2);
    }
    /// Destroys the facade (the client unbinds) and makes a new one, as a new launch does.
    void RestartStore() {
        // The facade is gone only after a step, so the null check makes sure that the new one does
        // not meet the old.
        engine::Destroy(StoreManager::instance);
        Step();
        ASSERT_EQ(StoreManager::instance, nullptr);
        StartStore();
    }
    // An event is the product ID followed by the state number. In these tests 1 follows a
    // completed buy, 2 a failed or refused one and 5 a cancelled one.
    bool HasEvent(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    bool HasReport(const std::string& r) const { return std::find(reports.begin(), reports.end(), r) != reports.end(); }

    std::unique_ptr<platform::Platform> phone = std::make_unique<platform::Platform>();
    Dialog dialog = Dialog::Buy;
    std::function<void(bool)> held;
    std::vector<std::string> dialogs;
};

// Goes through price query, request, credit, consumption and reports for one coin pack, waiting
// for each stage because the answers arrive over several frames.
TEST_F(BillingTest, AFullPurchaseCycle) {
    StartStore();
    std::optional<StoreManager::Products> prices;
    StoreManager::GetStoreProducts({"KX.COINPACK.1", "skater.removeads"},
                                   [&](const StoreManager::Products& p) { prices = p; });
    ASSERT_TRUE(StepUntil([&] { return prices.has_value(); }));
    ASSERT_EQ(prices->size(), 2u) << "mixed-case ids are asked for in lower case";
    const StoreProduct& pack = prices->at("kx.coinpack.1");
    EXPECT_EQ(pack.price, "$0.99");
    EXPECT_EQ(pack.priceCurrencyCode, "USD");
    // Micros are millionths of the currency unit: 990000 / 1000000 is the 0.99 in the price text.
    EXPECT_EQ(pack.priceAmountMicros, 990000);
    EXPECT_EQ(pack.localizedTitle, "Handful of Coins");

    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.1"));
    // The request code marks a buy as pending. It is back to 0 once the result has been handled,
    // which the checks below confirm together with the product.
    EXPECT_EQ(IAB::paymentRequestCode(), IAB::PAYMENT_REQUEST_CODE);
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.coinpack.1 1"); }));
    EXPECT_EQ(dialogs, std::vector<std::string>{"kx.coinpack.1"});
    EXPECT_EQ(GameData::current->coinsPurchased, store_testing::COINS_PER_PACK);
    EXPECT_EQ(IAB::paymentRequestCode(), 0);
    EXPECT_FALSE(IAB::paymentRequestProduct());

    EXPECT_TRUE(StepUntil([&] { return phone->store().owned().empty(); })) << "the pack is consumed";
    // The reported figure is the price in micros times another million: 990000 * 1000000.
    EXPECT_TRUE(StepUntil([&] { return HasReport("Revenue kx.coinpack.1 990000000000 USD"); }));
    EXPECT_TRUE(HasReport("IAP Purchased kx.coinpack.1"));
    // Checked again after consumption and reporting, since a second credit at either stage would
    // show up here.
    EXPECT_EQ(GameData::current->coinsPurchased, store_testing::COINS_PER_PACK) << "credited once";
    EXPECT_TRUE(exceptions.empty());
}

// Here the overlay's purchase sheet answers the buy, and the fixture's `dialog` setting plays no
// part.
TEST_F(BillingTest, TheBuyScreenIsTheSheetOverTheGame) {
    platform::PlatformOverlay* overlay = platform::PlatformOverlay::Create();
    ASSERT_NE(overlay, nullptr);
    StartStore();
    // The cancelled pass comes first so that the balance is still 0 when the second sheet opens.
    // The same check before the answer then holds for both passes.
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "bought" : "cancelled");
        ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.2"));
        ASSERT_TRUE(StepUntil([&] { return overlay->sheet().showing(); }));
        EXPECT_EQ(GameData::current->coinsPurchased, 0) << "nothing before the player says so";
        overlay->sheet().Answer(buy);
        ASSERT_TRUE(StepUntil([&] { return HasEvent(buy ? "kx.coinpack.2 1" : "kx.coinpack.2 5"); }));
        EXPECT_EQ(GameData::current->coinsPurchased, buy ? store_testing::COINS_PER_PACK : 0);
    }
    // Destroyed at once rather than at the end of a frame, so the overlay is gone before the
    // fixture drops the platform.
    engine::DestroyImmediate(&overlay->gameObject());
}

/// The JSON lines of a platform event log.
std::vector<json> LogLines(const char* name) {
    // A log that does not exist yet gives an empty list, so callers can poll for it. A line that
    // is not valid JSON makes the parse throw.
    std::vector<json> lines;
    std::ifstream in(platform::Platform::DataFolder() / name);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// One single line must hold all expected keys with equal values. Further keys are ignored at the
// top level, but a nested object such as "values" is compared whole.
bool Logged(const std::vector<json>& lines, const json& expected) {
    return std::any_of(lines.begin(), lines.end(), [&](const json& line) {
        for (const auto& [key, value] : expected.items())
            if (!line.contains(key) || line[key] != value) return false;
        return true;
    });
}

// Makes one completed buy, one cancelled buy and one rewarded video, then looks for their traces
// in the analytics and attribution logs.
TEST_F(BillingTest, PurchasesAndVideosReachTheEventLogs) {
    platform::PlatformOverlay* overlay = platform::PlatformOverlay::Create();
    Analytics::Connect();  // as at start-up: the store's and the ads' reports go to analytics
    AdMediation::applicationKey = "c9ab7e04";
    AdMediation::StartSdk();
    StartStore();
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.1"));
    ASSERT_TRUE(StepUntil([&] { return overlay->sheet().showing(); }));
    overlay->sheet().Answer(true);
    ASSERT_TRUE(StepUntil([&] { return phone->store().owned().empty(); }));
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.2"));
    ASSERT_TRUE(StepUntil([&] { return overlay->sheet().showing(); }));
    overlay->sheet().Answer(false);
    Settle();

    std::optional<std::pair<std::string, int>> reward;
    // The reward is optional so that a callback that did not come can be told from one that
    // reported nothing.
    AdMediation::ShowRewardedVideo([&](const std::string& name, int amount) { reward.emplace(name, amount); }, [] {},
                                   "EarnCoinsVideo", "", 0);
    ASSERT_TRUE(StepUntil([&] { return overlay->player().playing(); }));
    // Sixty steps for each second of video, plus five for the callback to arrive.
    Step(static_cast<int>(platform::AdPlayer::REWARDED_SECONDS * 60) + 5);
    ASSERT_TRUE(reward);
    EXPECT_EQ(*reward, std::make_pair(std::string("Coins"), 100));

    // Each round flushes and then reads the file anew, because the purchase event may reach
    // analytics only after some frames.
    ASSERT_TRUE(StepUntil([&] {
        Analytics::Flush();
        return Logged(LogLines("attribution.jsonl"), {{"event", "af_purchase"}});
    }));
    const auto web = LogLines("analytics.jsonl");
    EXPECT_TRUE(Logged(web, {{"category", "IAP"}, {"action", "Purchased"}, {"label", "kx.coinpack.1"}}));
    EXPECT_TRUE(Logged(web, {{"category", "IAP"}, {"action", "Canceled"}, {"label", "kx.coinpack.2"}}));
    EXPECT_TRUE(Logged(web, {{"category", "Ad"}, {"action", "rewardVideo"}, {"label", "SkaterRewardCoins100"}}));
    const auto attribution = LogLines("attribution.jsonl");
    // The revenue is in whole currency units, as text: 990000 micros become "0.99". Since "values"
    // is compared whole, an extra or missing field would fail this check.
    EXPECT_TRUE(Logged(attribution, {{"event", "af_purchase"},
                                     {"values", {{"af_currency", "USD"}, {"af_revenue", "0.99"}, {"af_quantity", "1"},
                                                 {"af_content_id", "kx.coinpack.1"}}}}));
    EXPECT_TRUE(Logged(attribution, {{"event", "Reward_Ad_watched"}}));
    EXPECT_EQ(GameData::current->coinsPurchased, store_testing::COINS_PER_PACK) << "one pack, credited once";
    engine::DestroyImmediate(&overlay->gameObject());
}

// Sends the client a cancelled buy, a result for another request, one with a made-up signature and
// a store error. None of them may credit coins.
TEST_F(BillingTest, CancelledStrayAndForgedResults) {
    StartStore();
    dialog = Dialog::Cancel;
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.keypack.1"));
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.keypack.1 5"); }));
    EXPECT_TRUE(HasReport("IAP Canceled kx.keypack.1"));

    // A result for another request code changes nothing; a result whose purchase data the
    // store did not sign is refused.
    dialog = Dialog::Hold;
    // With the dialog on hold the store gives no answer, so the results posted below are the only
    // ones this buy receives.
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.3"));
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(held); }));
    const std::string data =
        R"({"orderId":"x","packageName":"com.zorbi.skater","productId":"kx.coinpack.3","purchaseState":0,"purchaseToken":"forged"})";
    // Has the shape of an Android activity result, where -1 is RESULT_OK. It reports success in
    // every field, which leaves the signature as the reason to refuse it.
    json result{{"request", 1337}, {"result", -1},
                {"data", {{"RESPONSE_CODE", 0}, {"INAPP_PURCHASE_DATA", data}, {"INAPP_DATA_SIGNATURE", "AAAA"}}}};
    json stray = result;
    stray["request"] = 42;
    engine::PostMessage("Global", "OnActivityResult", stray.dump());
    Step(2);
    // The buy is still pending after the stray result, so the next one can still be matched to it.
    EXPECT_EQ(IAB::paymentRequestCode(), IAB::PAYMENT_REQUEST_CODE);
    engine::PostMessage("Global", "OnActivityResult", result.dump());
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.coinpack.3 2"); }));
    EXPECT_TRUE(HasReport("IAP Purchased_Invalid kx.coinpack.3"));
    EXPECT_EQ(GameData::current->coinsPurchased, 0);
    // A refused result also ends the pending buy, otherwise the request that follows could not be
    // made.
    EXPECT_EQ(IAB::paymentRequestCode(), 0);

    // An "item already owned" answer closes the buy as failed.
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.4"));
    // Replaces the whole data object, so this answer carries a response code and no purchase.
    result["data"] = {{"RESPONSE_CODE", 7}};
    engine::PostMessage("Global", "OnActivityResult", result.dump());
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.coinpack.4 2"); }));
    EXPECT_TRUE(HasReport("IAP Failed kx.coinpack.4"));
}

// Makes one real purchase, keeps its signed data and presents it again in several ways. A valid
// signature alone must not be enough for a credit.
TEST_F(BillingTest, SignedResultsThatDoNotAnswerThePendingBuyCreditNothing) {
    StartStore();
    platform::BillingService::Purchase bought;
    // Replaces the fixture's dialog in order to keep a copy of the purchase. It is copied right
    // after the answer, because the pack leaves the owned list once it is consumed.
    phone->store().SetBuyDialog([&](const platform::BillingService::BuyRequest&, std::function<void(bool)> answer) {
        if (dialog == Dialog::Hold) {
            held = std::move(answer);
            return;
        }
        answer(true);
        bought = phone->store().owned().back();
    });
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.1"));
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.coinpack.1 1"); }));
    ASSERT_TRUE(StepUntil([&] { return phone->store().owned().empty(); })) << "consumed";
    // The balance after the one real purchase; every later check expects exactly this amount.
    const auto coins = GameData::current->coinsPurchased;
    ASSERT_EQ(coins, store_testing::COINS_PER_PACK);

    const auto resultOf = [](const std::string& data, const std::string& signature) {
        return json{{"request", 1337}, {"result", -1},
                    {"data", {{"RESPONSE_CODE", 0}, {"INAPP_PURCHASE_DATA", data}, {"INAPP_DATA_SIGNATURE", signature}}}}
            .dump();
    };
    // The same signed result again, with no buy pending: ignored.
    engine::PostMessage("Global", "OnActivityResult", resultOf(bought.data, bought.signature));
    Step(2);

    // A process started afresh still knows the token it credited.
    CreditedPurchases::Forget();
    // Loads the store's own key pair, so the test can produce data whose signature verifies.
    const auto keys = platform::StoreKeys::LoadOrCreate(platform::Platform::DataFolder() / "store" / "store-key.pem");
    struct Replay {
        const char* buying;
        bool resignedForThisBuy;  // the old token in data naming this product and this buy's payload
    };
    dialog = Dialog::Hold;
    // The cases come ever closer to a true answer. First the product differs, then the product
    // matches but the payload belongs to the earlier buy, and at last both match and just the
    // token is old.
    for (const Replay& replay : {Replay{"kx.coinpack.2", false}, Replay{"kx.coinpack.1", false},
                                 Replay{"kx.coinpack.1", true}}) {
        SCOPED_TRACE(std::string(replay.buying) + (replay.resignedForThisBuy ? " re-signed" : " as bought"));
        // Two passes use the same product and so wait for the same event text. Without clearing,
        // the event of the earlier pass would end the wait at once.
        events.clear();
        ASSERT_TRUE(StoreManager::RequestProductPayment(replay.buying));
        ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(held); }));
        // Dropping the held answer makes the wait of the next pass depend on a new dialog, and the
        // store itself does not complete this buy.
        held = nullptr;
        std::string data = bought.data, signature = bought.signature;
        if (replay.resignedForThisBuy) {
            json purchase = json::parse(bought.data);
            purchase["productId"] = replay.buying;
            // The payload of the buy now pending, so that this field cannot be the reason for the
            // refusal.
            purchase["developerPayload"] = IAB::paymentRequestPayload();
            data = purchase.dump();
            signature = keys->Sign(data);
        }
        engine::PostMessage("Global", "OnActivityResult", resultOf(data, signature));
        ASSERT_TRUE(StepUntil([&] { return HasEvent(std::string(replay.buying) + " 2"); }));
        EXPECT_TRUE(HasReport(std::string("IAP Purchased_Invalid ") + replay.buying));
        EXPECT_EQ(GameData::current->coinsPurchased, coins) << "nothing credited";
    }
    EXPECT_FALSE(HasEvent("kx.coinpack.1 1"));
}

// Covers both kinds of owned purchase at a new launch: ads removal, which stays owned, and a coin
// pack that still has to be credited.
TEST_F(BillingTest, OwnedPurchasesAreAppliedAtTheNextStart) {
    StartStore();
    ASSERT_TRUE(StoreManager::RequestProductPayment("skater.removeads"));
    ASSERT_TRUE(StepUntil([&] { return HasEvent("skater.removeads 1"); }));
    EXPECT_TRUE(GameData::HasPaidToRemoveAds());
    // A pack bought while the profile cannot take it stays owned instead of being consumed.
    auto profile = std::move(GameData::current);
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.coinpack.2"));
    // The buy itself succeeds and is announced even though there is no profile to take the coins.
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.coinpack.2 1"); }));
    Step(5);
    // The two are ads removal and the pack that was not credited. Consuming the pack here would
    // lose the player's coins.
    EXPECT_EQ(phone->store().owned().size(), 2u);

    GameData::current = std::move(profile);
    // Cleared so that the flag can come back only through the purchases listed at the restart.
    GameData::adsRemoved = false;
    RestartStore();
    EXPECT_TRUE(StepUntil([] { return GameData::HasPaidToRemoveAds(); }));
    EXPECT_TRUE(StepUntil([&] { return GameData::current->coinsPurchased == store_testing::COINS_PER_PACK; }));
    // What remains is the ads removal, which must stay owned to be found at the next launch too.
    EXPECT_TRUE(StepUntil([&] { return phone->store().owned().size() == 1u; })) << "the pack is consumed now";
}

TEST_F(BillingTest, OwnedPurchasesSignedWithAnotherKeyAreNotApplied) {
    StartStore();
    ASSERT_TRUE(StoreManager::RequestProductPayment("kx.keydoubler.1"));
    ASSERT_TRUE(StepUntil([&] { return HasEvent("kx.keydoubler.1 1"); }));
    Settle();
    // Cleared so that applying the owned purchase again would be visible.
    GameData::hasKeyDoubler = false;

    // RestartStore cannot be used here: it waits for the connection, whereas the key has to change
    // after Create and before the owned purchases are checked.
    engine::Destroy(StoreManager::instance);
    Step();
    StoreManager::Create();
    // Another store's key (the configuration's signing key, as base64 DER).
    std::ifstream pem(std::string(ZS_CONTENT_DIR) + "/Zorbi/Settings/SigningKey.txt");
    // Drops the PEM header and footer, which start with dashes, and joins the remaining lines into
    // one base64 text.
    std::string line, der;
    while (std::getline(pem, line))
        if (!line.starts_with("-----")) der += line;
    PurchaseSignature::SetPublicKey(der);
    ASSERT_TRUE(StepUntil([] { return IAB::connected(); }));
    Settle();
    EXPECT_FALSE(GameData::HasKeyDoubler());
    // Holds the lock while reading, as errors can be recorded from other threads. The list must
    // contain exactly one message, for the one owned purchase.
    std::lock_guard lock(exceptionsMutex);
    EXPECT_EQ(exceptions, std::vector<std::string>{"an owned purchase's signature does not verify"});
}

// Asks for more products than fit into one batch and expects a single callback with the merged
// result.
TEST_F(BillingTest, DetailsForManyIdsComeInOneAnswer) {
    StartStore();
    std::vector<std::string> ids;
    for (const auto& p : {"KX.COINPACK.1", "kx.coinpack.2", "kx.coinpack.3", "kx.coinpack.4", "kx.keypack.1",
                          "kx.keypack.2", "kx.keypack.3", "kx.coindoubler.1", "kx.keydoubler.1", "Skater.RemoveAds"})
        ids.push_back(p);
    // Adds 35 unknown IDs to the ten real ones. At 20 per batch, 45 IDs take three requests of 20,
    // 20 and 5.
    for (int i = 0; ids.size() < 45; ++i) ids.push_back("kx.nosuch." + std::to_string(i));
    std::optional<StoreManager::Products> answer;
    StoreManager::GetStoreProducts(ids, [&](const StoreManager::Products& p) { answer = p; });
    ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->size(), 10u) << "batches of at most 20 ids; unknown ones are left out";
    // Asked for in mixed case and found under its lower-case ID.
    EXPECT_TRUE(answer->contains("skater.removeads"));
    // Unknown IDs are left out quietly and do not count as an error.
    EXPECT_TRUE(exceptions.empty());
}

}  // namespace
