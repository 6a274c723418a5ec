/*
 * Drives the simulated store from the client's side, through bridge calls that name platform
 * classes and methods, and checks the codes, bundles and messages that come back. The fixture
 * binds the service and keeps its binder in a Connection; Transact then carries one request over
 * it, and small helpers wrap the separate calls. Buy goes through the whole intent, dialog and
 * activity result path, with buyAnswer deciding what the dialog says. Tests reach into
 * platform->store() directly only for what the binder does not offer, such as the page size, the
 * public key and the owned list.
 */
#include "platform/BillingService.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/Activity.h"
#include "platform/Intent.h"
#include "platform/PlatformTestSupport.h"
#include "platform/StoreKeys.h"

namespace platform {
namespace {

using nlohmann::json;
// Has to equal the package name the platform gives its store, or requests using it are answered
// with a developer error.
constexpr const char* kPackage = "com.zorbi.skater";

/// Keeps the binder the platform hands over on its own thread.
struct Connection : InterfaceProxy {
    Connection() : InterfaceProxy("android.content.ServiceConnection") {}
    // Records each callback by name, so a test can check the order of connects and disconnects.
    // Only a connect replaces binder; after a disconnect the old one stays.
    Value Invoke(Args& args) override {
        calls.push_back(args.method());
        if (args.method() == "onServiceConnected") {
            connectedOnPlatformThread = PlatformThread::IsCurrent();
            // The callback's arguments are the component name and then the binder, hence index 1.
            binder = ToObject(args.at(1));
        }
        return {};
    }
    ObjectRef binder;
    bool connectedOnPlatformThread = false;
    std::vector<std::string> calls;
};

/// Talks to the store as the game's billing client does: parcels written and read by name.
class BillingServiceTest : public testing::PlatformTest {
protected:
    BillingServiceTest() {
        // Answers at once, inside the call that opened the dialog, so the tests also cover a store
        // whose dialog replies before it returns. buyAnswer is read at that moment and must be set
        // before Buy.
        platform->store().SetBuyDialog([this](const BillingService::BuyRequest& request, std::function<void(bool)> answer) {
            dialogs.push_back(request.productId);
            answer(buyAnswer);
        });
        ObjectRef activity = Activity();
        ObjectRef intent = Bridge::New("android.content.Intent", {std::string(BillingService::kBindAction)});
        Bridge::Call(intent, "setPackage", {std::string(BillingService::kStorePackage)});
        ObjectRef pm = ToObject(Bridge::Call(activity, "getPackageManager"));
        // The store has to be found by a query first, as a client would check that billing exists
        // before binding.
        EXPECT_FALSE(ToBool(Bridge::Call(ToObject(Bridge::Call(pm, "queryIntentServices", {intent, std::int32_t{0}})), "isEmpty")));
        proxy = Bridge::NewProxy(connection);
        EXPECT_TRUE(ToBool(Bridge::Call(activity, "bindService", {intent, proxy, std::int32_t{1}})));
        // The tests use connection->binder right after construction, so the connect callback must
        // have arrived by the end of this step.
        Settle();
    }
    ~BillingServiceTest() override {
        Bridge::Call(Activity(), "unbindService", {proxy});
    }

    /// One two-way call: token, the request, transact, readException; the reply parcel.
    ObjectRef Transact(std::int32_t code, const std::vector<Value>& request) {
        ObjectRef data = ToObject(Bridge::CallStatic("android.os.Parcel", "obtain"));
        ObjectRef reply = ToObject(Bridge::CallStatic("android.os.Parcel", "obtain"));
        Bridge::Call(data, "writeInterfaceToken", {std::string(BillingService::kDescriptor)});
        // The held type picks the write: an int32 goes through writeInt, an object writes itself,
        // and the rest, an empty Value included, goes through writeString. An empty Value is thus
        // how a null string is sent.
        for (const auto& v : request) {
            if (std::holds_alternative<std::int32_t>(v)) Bridge::Call(data, "writeInt", {v});
            else if (std::holds_alternative<ObjectRef>(v)) Bridge::Call(ToObject(v), "writeToParcel", {data, std::int32_t{0}});
            else Bridge::Call(data, "writeString", {v});
        }
        Bridge::Call(connection->binder, "transact", {code, data, reply, std::int32_t{0}});
        Bridge::Call(data, "recycle");
        // Must come before other reads: it consumes the exception header and raises a refusal as a
        // BridgeException. The reply is left unrecycled because the caller still reads from it.
        Bridge::Call(reply, "readException");
        return reply;
    }
    // Reads the int in front of the bundle: 0 means none follows and gives an empty reference.
    ObjectRef ReplyBundle(ObjectRef reply) {
        if (ToInt(Bridge::Call(reply, "readInt")) == 0) return {};
        return ToObject(Bridge::Call(ToObject(Bridge::GetStatic("android.os.Bundle", "CREATOR")), "createFromParcel", {reply}));
    }
    // A bundle without the key counts as 0, the same as success.
    static std::int32_t Code(const ObjectRef& bundle) {
        ObjectRef boxed = ToObject(Bridge::Call(bundle, "get", {std::string("RESPONSE_CODE")}));
        return boxed ? ToInt(Bridge::Call(boxed, "intValue")) : 0;
    }
    // A missing list and an empty one both come back as an empty vector.
    static std::vector<std::string> List(const ObjectRef& bundle, const char* key) {
        ObjectRef list = ToObject(Bridge::Call(bundle, "getStringArrayList", {std::string(key)}));
        std::vector<std::string> out;
        if (!list) return out;
        for (std::int32_t i = 0, n = ToInt(Bridge::Call(list, "size")); i < n; ++i)
            out.push_back(ToString(Bridge::Call(list, "get", {i})));
        return out;
    }
    ObjectRef Details(const std::vector<std::string>& ids) {
        ObjectRef bundle = Bridge::New("android.os.Bundle");
        ObjectRef list = Bridge::New("java.util.ArrayList", {static_cast<std::int32_t>(ids.size())});
        for (const auto& id : ids) Bridge::Call(list, "add", {id});
        Bridge::Call(bundle, "putStringArrayList", {std::string("ITEM_ID_LIST"), list});
        // The 1 before the bundle tells the store that one follows; without it the bundle would
        // not be read.
        return ReplyBundle(Transact(2, {std::int32_t{3}, std::string(kPackage), std::string("inapp"), std::int32_t{1}, bundle}));
    }
    ObjectRef BuyIntent(const std::string& sku) {
        // The payload is opaque to the store; the full cycle test expects it back unchanged in the
        // purchase data.
        return ReplyBundle(Transact(3, {std::int32_t{3}, std::string(kPackage), sku, std::string("inapp"), std::string("cGF5bG9hZA==")}));
    }
    ObjectRef Purchases(const Value& token) {
        return ReplyBundle(Transact(4, {std::int32_t{3}, std::string(kPackage), std::string("inapp"), token}));
    }
    // This call answers with a bare int, so there is no bundle to unpack and no type in the
    // request.
    std::int32_t Consume(const std::string& token) {
        return ToInt(Bridge::Call(Transact(5, {std::int32_t{3}, std::string(kPackage), token}), "readInt"));
    }
    /// Buys `sku` through the buy screen; the activity result the game receives.
    json Buy(const std::string& sku) {
        ObjectRef bundle = BuyIntent(sku);
        // EXPECT is used here because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(Code(bundle), 0) << sku;
        ObjectRef pending = ToObject(Bridge::Call(bundle, "getParcelable", {std::string("BUY_INTENT")}));
        ObjectRef sender = ToObject(Bridge::Call(pending, "getIntentSender"));
        // Dropping earlier messages makes the count below cover this purchase alone.
        messages.clear();
        Bridge::Call(Activity(), "startIntentSenderForResult",
                     {sender, std::int32_t{1337}, Value{}, std::int32_t{0}, std::int32_t{0}, std::int32_t{0}});
        Settle();
        EXPECT_EQ(messages.size(), 1u);
        // Without a message the result is a null JSON value, which keeps the lines below from
        // indexing an empty list.
        if (messages.empty()) return {};
        EXPECT_EQ(messages[0].first, "OnActivityResult");
        return json::parse(messages[0].second);
    }

    std::shared_ptr<Connection> connection = std::make_shared<Connection>();
    ObjectRef proxy;
    std::vector<std::string> dialogs;
    bool buyAnswer = true;
};

TEST_F(BillingServiceTest, TheServiceConnectsOnThePlatformThread) {
    ASSERT_TRUE(connection->binder);
    EXPECT_TRUE(connection->connectedOnPlatformThread);
}

// The first of the three expected calls comes from the fixture's own bind; the restart adds the
// other two.
TEST_F(BillingServiceTest, ARestartedStoreDisconnectsAndReconnects) {
    platform->activity()->RestartServices(true);
    Settle();
    EXPECT_EQ(connection->calls,
              (std::vector<std::string>{"onServiceConnected", "onServiceDisconnected", "onServiceConnected"}));
}

TEST_F(BillingServiceTest, BillingSupportAnswersByVersionTypeAndCaller) {
    struct Case {
        std::int32_t api;
        const char* package;
        const char* type;
        std::int32_t expected;
    };
    // The first case is the accepted one, and each of the others changes a single argument, so
    // each refusal has one cause.
    for (const Case& c : {Case{3, kPackage, "inapp", 0}, Case{3, kPackage, "subs", 3}, Case{2, kPackage, "inapp", 3},
                          Case{3, "com.someone.else", "inapp", 5}}) {
        ObjectRef reply = Transact(1, {c.api, std::string(c.package), std::string(c.type)});
        EXPECT_EQ(ToInt(Bridge::Call(reply, "readInt")), c.expected) << c.api << " " << c.package << " " << c.type;
    }
}

TEST_F(BillingServiceTest, AFullCycleOfDetailsBuyPurchasesAndConsume) {
    // The unknown id stands between two known ones, which shows that the store goes on past it.
    ObjectRef details = Details({"kx.coinpack.1", "kx.unknown", "skater.removeads"});
    ASSERT_EQ(Code(details), 0);
    const auto list = List(details, "DETAILS_LIST");
    ASSERT_EQ(list.size(), 2u);  // unknown products are left out
    const json first = json::parse(list[0]);
    EXPECT_EQ(first["productId"], "kx.coinpack.1");
    // Prices are in millionths of the currency unit, so 990000 is 0.99 USD.
    EXPECT_EQ(first["price_amount_micros"], 990000);
    EXPECT_EQ(first["price_currency_code"], "USD");

    const json result = Buy("kx.coinpack.1");
    EXPECT_EQ(dialogs, std::vector<std::string>{"kx.coinpack.1"});
    EXPECT_EQ(result["request"], 1337);
    EXPECT_EQ(result["result"], context::kResultOk);
    EXPECT_EQ(result["data"]["RESPONSE_CODE"], 0);
    const std::string data = result["data"]["INAPP_PURCHASE_DATA"];
    const std::string signature = result["data"]["INAPP_DATA_SIGNATURE"];
    const json purchase = json::parse(data);
    EXPECT_EQ(purchase["productId"], "kx.coinpack.1");
    EXPECT_EQ(purchase["purchaseState"], 0);
    EXPECT_EQ(purchase["packageName"], kPackage);
    EXPECT_EQ(purchase["developerPayload"], "cGF5bG9hZA==");
    const std::string publicKey = platform->store().publicKeyBase64();
    EXPECT_TRUE(StoreKeys::Verify(publicKey, data, signature));
    // One added space must break the check, since the signature covers the exact bytes of the
    // data.
    EXPECT_FALSE(StoreKeys::Verify(publicKey, data + " ", signature));

    // Ownership is refused before an intent is made, so no second dialog opens.
    EXPECT_EQ(Code(BuyIntent("kx.coinpack.1")), BillingService::kItemAlreadyOwned);
    ObjectRef owned = Purchases(Value{});
    EXPECT_EQ(Code(owned), 0);
    EXPECT_EQ(List(owned, "INAPP_PURCHASE_DATA_LIST"), std::vector<std::string>{data});
    EXPECT_EQ(List(owned, "INAPP_DATA_SIGNATURE_LIST"), std::vector<std::string>{signature});
    EXPECT_FALSE(ToBool(Bridge::Call(owned, "containsKey", {std::string("INAPP_CONTINUATION_TOKEN")})));

    // The first consume removes the purchase, so the same token is unknown to the second.
    EXPECT_EQ(Consume(purchase["purchaseToken"]), BillingService::kOk);
    EXPECT_EQ(Consume(purchase["purchaseToken"]), BillingService::kItemNotOwned);
    EXPECT_TRUE(List(Purchases(Value{}), "INAPP_PURCHASE_DATA_LIST").empty());
    EXPECT_EQ(Code(BuyIntent("kx.coinpack.1")), 0);  // consumed: it can be bought again
}

TEST_F(BillingServiceTest, RequestsTheStoreRefuses) {
    EXPECT_EQ(Code(BuyIntent("kx.nosuchpack.9")), BillingService::kItemUnavailable);
    // One more than the 20 allowed. The ids are all of a known product, so only the count can
    // cause the refusal.
    std::vector<std::string> tooMany(21, "kx.coinpack.1");
    EXPECT_EQ(Code(Details(tooMany)), BillingService::kDeveloperError);
    EXPECT_EQ(Code(Purchases(std::string("not-a-token"))), BillingService::kDeveloperError);
    // A request for another interface is refused and raised in the caller's readException.
    ObjectRef data = ToObject(Bridge::CallStatic("android.os.Parcel", "obtain"));
    ObjectRef reply = ToObject(Bridge::CallStatic("android.os.Parcel", "obtain"));
    // Written by hand because Transact puts in the correct interface name.
    Bridge::Call(data, "writeInterfaceToken", {std::string("com.example.IOther")});
    Bridge::Call(connection->binder, "transact", {std::int32_t{1}, data, reply, std::int32_t{0}});
    try {
        Bridge::Call(reply, "readException");
        // Reached only if nothing was raised; without it the test would pass when the store
        // accepts the foreign request.
        ADD_FAILURE() << "no exception";
    } catch (const BridgeException& e) {
        EXPECT_EQ(e.exceptionClass(), exceptions::kSecurity);
    }
}

TEST_F(BillingServiceTest, ACancelledBuyAnswersUserCanceled) {
    buyAnswer = false;
    const json result = Buy("skater.removeads");
    EXPECT_EQ(result["result"], context::kResultCanceled);
    EXPECT_EQ(result["data"]["RESPONSE_CODE"], BillingService::kUserCanceled);
    // A cancelled buy carries neither data nor a ledger entry, so both the message and the owned
    // list are checked.
    EXPECT_FALSE(result["data"].contains("INAPP_PURCHASE_DATA"));
    EXPECT_TRUE(platform->store().owned().empty());
}

TEST_F(BillingServiceTest, PurchasesArePagedWithContinuationTokens) {
    platform->store().SetPurchasesPageSize(2);
    // Three purchases in pages of two: the first page holds two and a token, the second holds the
    // third, kx.keydoubler.1, which also shows that purchase order is kept.
    for (const char* sku : {"skater.removeads", "kx.coindoubler.1", "kx.keydoubler.1"}) Buy(sku);
    ObjectRef page1 = Purchases(Value{});
    EXPECT_EQ(List(page1, "INAPP_PURCHASE_DATA_LIST").size(), 2u);
    const std::string token = ToString(Bridge::Call(page1, "getString", {std::string("INAPP_CONTINUATION_TOKEN")}));
    ASSERT_FALSE(token.empty());
    ObjectRef page2 = Purchases(token);
    const auto rest = List(page2, "INAPP_PURCHASE_DATA_LIST");
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(json::parse(rest[0])["productId"], "kx.keydoubler.1");
    // The last page leaves the token out, and the missing string reads as empty here.
    EXPECT_TRUE(ToString(Bridge::Call(page2, "getString", {std::string("INAPP_CONTINUATION_TOKEN")})).empty());
}

TEST_F(BillingServiceTest, PurchasesAndTheKeySurviveARestart) {
    const json result = Buy("skater.removeads");
    const std::string key = platform->store().publicKeyBase64();
    const auto keyFile = Platform::DataFolder() / "store" / "store-key.pem";
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: the private key may be read and
    // written by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Bridge::Call(Activity(), "unbindService", {proxy});
    // The old platform is destroyed before the new one is built; assigning directly would
    // construct the second while the first still exists. The new store then has only the files to
    // load from.
    platform.reset();
    platform = std::make_unique<Platform>();
    const auto owned = platform->store().owned();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].data, result["data"]["INAPP_PURCHASE_DATA"]);
    // The same key must be read back, or signatures on purchases made before the restart would no
    // longer verify.
    EXPECT_EQ(platform->store().publicKeyBase64(), key);
    // Rebind, so the fixture's teardown finds its connection.
    ObjectRef intent = Bridge::New("android.content.Intent", {std::string(BillingService::kBindAction)});
    Bridge::Call(intent, "setPackage", {std::string(BillingService::kStorePackage)});
    EXPECT_TRUE(ToBool(Bridge::Call(Activity(), "bindService", {intent, proxy, std::int32_t{1}})));
}

}  // namespace
}  // namespace platform
