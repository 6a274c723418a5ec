/*
 * Binds to the platform's billing service, lists products and owned purchases, starts a buy and
 * decides whether its result counts. Queries and consumption run on a small pool under `lock`, and
 * what they find goes out as messages to the "Global" object; a buy starts on the caller's thread
 * under the same lock. RequestProductPayment records the pending buy, OnActivityResult checks the
 * result against that record, and Close reports the outcome and clears it. Init has to come first,
 * since `service` is filled only by the connection it sets up.
 */
#include "store/IAB.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/core/MessageQueue.h"
#include "engine/threads/ThreadPool.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"
#include "store/CreditedPurchases.h"
#include "store/PurchaseSignature.h"
#include "store/StoreAnalytics.h"
#include "store/StoreManager.h"
#include "store/android/Activity.h"

namespace {

using platform::Bridge;
using platform::ObjectRef;
using nlohmann::json;

// The billing type for one-time products. The detail, purchase and buy calls all pass it, so
// subscriptions are neither listed nor sold here.
constexpr const char* kType = "inapp";
constexpr const char* kGlobal = "Global";

std::string LowerInvariant(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// 8 fresh random bytes as standard base64 (12 characters).
std::string DeveloperPayload() {
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the developer payload");
    // Base64 turns each started group of 3 bytes into 4 characters: 8 bytes make 3 groups, so 12
    // characters, and EVP_EncodeBlock adds a terminating zero as the 13th.
    unsigned char text[13];
    EVP_EncodeBlock(text, bytes, sizeof bytes);
    return std::string(reinterpret_cast<const char*>(text), 12);
}

}  // namespace

/// A worker's run: attached to the platform's runtime, holding the lock, both undone on every
/// path (the lock first).
class IAB::Worker {
public:
    Worker() : attached_(Attach()), guard_(IAB::lock) {}
    ~Worker() {
        // Unlocked by hand because members are destroyed only after this body, which would leave
        // the lock held during the detach.
        guard_.unlock();
        if (attached_) Bridge::DetachCurrentThread();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    // True only when this run did the attaching, so a thread that was attached beforehand stays
    // attached when the Worker ends.
    static bool Attach() {
        if (Bridge::IsCurrentThreadAttached()) return false;
        Bridge::AttachCurrentThread();
        return true;
    }
    // Declared before `guard_` on purpose: members are initialised in declaration order, so the
    // thread is attached before it waits for the lock.
    bool attached_;
    std::unique_lock<std::mutex> guard_;
};

void IAB::Init() {
    // Created before the service is bound, because the first connection releases it and so starts
    // the first GetPurchases.
    purchasesWaiter = Global::CreateWaiter([] { GetPurchases(); });
    try {
        playerClass = Bridge::FindClass(platform::Platform::kPlayerClass);
        activity = platform::ToObject(Bridge::GetStatic(playerClass, "currentActivity"));
        packageName = platform::ToString(Bridge::Call(activity, "getPackageName"));
    } catch (const std::exception&) {
        // Drops whatever was found before the throw, as PostMainThreadMessage and Deinit test
        // these references to see whether there is a platform.
        playerClass.Release();
        activity.Release();
        return;  // no platform: no store
    }
    (void)PurchaseSignature::LoadPublicKey();
    // Reset so that the first connection after a repeated Init releases the new waiter too.
    connectedOnce = false;

    billingServiceConnection = std::make_shared<android::content::ServiceConnection>();
    billingServiceConnection->onDisconnected([] {
        // Workers test `service` after taking this lock, so it cannot vanish in the middle of a
        // run; the disconnect waits for the run to end.
        std::lock_guard guard(lock);
        service.reset();
    });
    billingServiceConnection->onConnected([](android::os::IBinder& binder) {
        std::lock_guard guard(lock);
        service.emplace(android::os::IBinder(binder.jo));
        try {
            (void)service->isBillingSupported(BILLING_API_VERSION, packageName, kType);
        } catch (const std::exception& e) {
            ReportException(e);
        }
        // A later reconnection only replaces `service`; the waiter is released once per Init.
        // Doing it under `lock` works because GetPurchases merely queues and takes `poolMutex`,
        // not `lock`.
        if (!connectedOnce) {
            connectedOnce = true;
            Global::ReleaseWaiter(purchasesWaiter);
        }
    });

    try {
        ObjectRef intent =
            Bridge::New("android.content.Intent", {std::string("com.android.vending.billing.InAppBillingService.BIND")});
        // Naming the package makes the intent explicit; Android refuses to bind a service through
        // an implicit one.
        Bridge::Call(intent, "setPackage", {std::string("com.android.vending")});
        ObjectRef manager = platform::ToObject(Bridge::Call(activity, "getPackageManager"));
        ObjectRef services = platform::ToObject(Bridge::Call(manager, "queryIntentServices", {intent, std::int32_t{0}}));
        if (!services || platform::ToBool(Bridge::Call(services, "isEmpty"))) return;
        (void)Bridge::Call(activity, "bindService", {intent, billingServiceConnection->jo(), std::int32_t{BIND_AUTO_CREATE}});
    } catch (const std::exception&) {
        // No store app: the game runs without billing; the purchases waiter is never released.
    }
}

void IAB::Deinit() {
    {
        // The pool goes first and without `lock` held, because a worker that is still running
        // needs that lock to finish. The references it uses are released only afterwards.
        std::lock_guard guard(poolMutex);
        if (pool) pool->Shutdown();
        pool.reset();
    }
    std::lock_guard guard(lock);
    if (activity && billingServiceConnection)
        Bridge::Call(activity, "unbindService", {billingServiceConnection->jo()});
    playerClass.Release();
    activity.Release();
    billingServiceConnection.reset();
    service.reset();
}

// `poolMutex` stays held during the wait, so Queue blocks on other threads until the pool is idle,
// and queued work must not call Queue itself.
void IAB::WaitForWorkers() {
    std::lock_guard guard(poolMutex);
    if (pool) pool->WaitIdle();
}

// Can block for as long as a store call takes, since a Worker holds `lock` for its whole run. Not
// to be called by code that already holds it.
bool IAB::connected() {
    std::lock_guard guard(lock);
    return service.has_value();
}

// The pool is made at the first use, also after a Deinit. The worker functions all take `lock`, so
// despite two threads they run one at a time, though not necessarily in the order they were
// queued.
void IAB::Queue(std::function<void()> work) {
    std::lock_guard guard(poolMutex);
    if (!pool) pool = std::make_unique<engine::ThreadPool>(2);
    (void)pool->Queue(std::move(work));
}

void IAB::ReportException(const std::exception& error) {
    if (StoreAnalytics::LogException) StoreAnalytics::LogException(error.what(), false);
}

void IAB::PostMainThreadMessage(const std::string& gameObjectName, const std::string& methodName,
                                const std::string& message) {
    if (playerClass) {
        try {
            Bridge::Call(playerClass, "SendMessage", {gameObjectName, methodName, message});
            // Returning here keeps the message from being delivered a second time through the
            // engine's queue.
            return;
        } catch (const platform::BridgeException&) {
            // the platform is gone: the engine's own queue still reaches the main thread
        }
    }
    engine::PostMessage(gameObjectName, methodName, message);
}

void IAB::ProductsRequest(const std::vector<std::string>& product_ids) {
    std::vector<std::string> ids;
    ids.reserve(product_ids.size());
    for (const auto& id : product_ids) ids.push_back(LowerInvariant(id));
    // The job owns its list of ids, so the caller's vector may be gone by the time it runs.
    Queue([ids = std::move(ids)] { ProductsRequestWorker(ids); });
}

void IAB::GetPurchases() { Queue([] { GetPurchasesWorker(); }); }

void IAB::ConsumePurchase(const std::string& purchaseToken) {
    Queue([purchaseToken] { ConsumePurchaseWorker(purchaseToken); });
}

// Sends exactly one "ProductInfo" message on either path, so the receiver gets an answer even
// without a service: "[]" then, otherwise the details of the batches that succeeded.
void IAB::ProductsRequestWorker(const std::vector<std::string>& ids) {
    Worker run;
    if (!service) {
        PostMainThreadMessage(kGlobal, "ProductInfo", "[]");
        return;
    }
    std::string text = "[";
    bool first = true;
    try {
        std::size_t next = 0;
        do {
            // The last batch takes what is left: were DETAILS_BATCH 20, 45 ids would go out as 20,
            // 20 and 5.
            const std::size_t count = std::min(DETAILS_BATCH, ids.size() - next);
            android::os::Bundle request;
            request.putStringArrayList("ITEM_ID_LIST", {ids.begin() + static_cast<std::ptrdiff_t>(next),
                                                        ids.begin() + static_cast<std::ptrdiff_t>(next + count)});
            // Advanced before the call, because `continue` below jumps to the loop condition: a
            // refused batch is skipped, where otherwise it would be asked for without end.
            next += count;
            auto answer = service->getSkuDetails(BILLING_API_VERSION, packageName, kType, &request);
            if (!answer || answer->getResponseCode() != BILLING_RESPONSE_RESULT_OK) continue;
            for (const auto& details : answer->getStringArrayList("DETAILS_LIST")) {
                // Each entry is JSON text already, so joining with commas yields an array: {a} and
                // {b} become [{a},{b}]. `first` lives outside the loop so that the comma is also
                // right between batches.
                if (!first) text += ",";
                text += details;
                first = false;
            }
        } while (next < ids.size());
    } catch (const std::exception& e) {
        // A throw gives up the remaining batches, but the details gathered so far are still closed
        // and sent below.
        ReportException(e);
    }
    text += "]";
    PostMainThreadMessage(kGlobal, "ProductInfo", text);
}

void IAB::GetPurchasesWorker() {
    Worker run;
    if (!service) return;
    try {
        // Empty for the first page; each answer then supplies the token for the next one.
        std::optional<std::string> token;
        do {
            auto answer = service->getPurchases(BILLING_API_VERSION, packageName, kType, token);
            // A bad page ends the listing quietly. Purchases from earlier pages have been posted
            // by then and stay valid.
            if (!answer || answer->getResponseCode() != BILLING_RESPONSE_RESULT_OK ||
                !answer->containsKey("INAPP_PURCHASE_DATA_LIST") || !answer->containsKey("INAPP_DATA_SIGNATURE_LIST"))
                break;
            const auto data = answer->getStringArrayList("INAPP_PURCHASE_DATA_LIST");
            const auto signatures = answer->getStringArrayList("INAPP_DATA_SIGNATURE_LIST");
            for (std::size_t i = 0; i < data.size(); ++i) {
                // The two lists are matched by index, so data without a signature counts as
                // unverified. Such an entry is reported and skipped, and the others still go out.
                if (i < signatures.size() && PurchaseSignature::Verify(data[i], signatures[i]))
                    PostMainThreadMessage(kGlobal, "PurchaseInfo", data[i]);
                else
                    ReportException(std::runtime_error("an owned purchase's signature does not verify"));
            }
            // A missing or an empty token both mean the last page and end the loop.
            token = answer->containsKey("INAPP_CONTINUATION_TOKEN")
                        ? std::optional<std::string>(answer->getString("INAPP_CONTINUATION_TOKEN"))
                        : std::nullopt;
        } while (token && !token->empty());
    } catch (const std::exception& e) {
        ReportException(e);
    }
}

void IAB::ConsumePurchaseWorker(const std::string& token) {
    Worker run;
    if (!service) return;
    try {
        (void)service->consumePurchase(BILLING_API_VERSION, packageName, token);
    } catch (const std::exception& e) {
        ReportException(e);
    }
}

// True means only that the purchase screen was started; the outcome comes through
// OnActivityResult. Each false goes with a "TransactionUpdate" message, for example "coins,2" for
// the product "coins". It runs on the calling thread and waits for a worker that holds `lock`.
bool IAB::RequestProductPayment(const std::string& productStr) {
    std::lock_guard guard(lock);
    const std::string failed = productStr + ",2";
    if (!service) {
        PostMainThreadMessage(kGlobal, "TransactionUpdate", failed);
        return false;
    }
    try {
        const std::string payload = DeveloperPayload();
        auto answer = service->getBuyIntent(BILLING_API_VERSION, packageName, productStr, kType, payload);
        if (!answer || answer->getResponseCode() != BILLING_RESPONSE_RESULT_OK) {
            PostMainThreadMessage(kGlobal, "TransactionUpdate", failed);
            return false;
        }
        // Stored before the screen starts, so the result finds its buy. A code other than 0 marks
        // a buy as pending; the product and payload are what CheckAnswersPendingBuy compares.
        paymentRequestCode_ = PAYMENT_REQUEST_CODE;
        paymentRequestProduct_ = productStr;
        paymentRequestPayload_ = payload;
        ObjectRef pending = answer->getParcelable("BUY_INTENT");
        ObjectRef sender = platform::ToObject(Bridge::Call(pending, "getIntentSender"));
        // The arguments after the request code are the fill-in intent, left empty, then the flag
        // mask, flag values and extra flags, all zero.
        Bridge::Call(activity, "startIntentSenderForResult",
                     {sender, std::int32_t{PAYMENT_REQUEST_CODE}, platform::Value{}, std::int32_t{0}, std::int32_t{0},
                      std::int32_t{0}});
        return true;
    } catch (const std::exception& e) {
        ReportException(e);
        PostMainThreadMessage(kGlobal, "TransactionUpdate", failed);
        return false;
    }
}

void IAB::OnActivityResult(const std::string& jsonObject) {
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so is ignored below.
    const json result = json::parse(jsonObject, nullptr, false);
    if (!result.is_object()) return;
    const auto request = result.find("request");
    const auto code = result.find("result");
    if (request == result.end() || code == result.end() || !request->is_number_integer() || !code->is_number_integer())
        return;
    // Nothing pending: a result no buy of ours asked for.
    if (paymentRequestCode_ == 0 || request->get<std::int64_t>() != paymentRequestCode_) return;

    // The result belongs to the pending buy from here on, so each way out goes through one of the
    // Transaction methods, which close it.
    const auto data = result.find("data");
    if (data == result.end() || !data->is_object() || !data->contains("RESPONSE_CODE") ||
        !(*data)["RESPONSE_CODE"].is_number_integer()) {
        TransactionFail();
        return;
    }
    const auto response = (*data)["RESPONSE_CODE"].get<std::int64_t>();
    if (response == BILLING_RESPONSE_RESULT_USER_CANCELED) {
        TransactionCanceled();
        return;
    }
    const auto purchase = data->find("INAPP_PURCHASE_DATA");
    const auto signature = data->find("INAPP_DATA_SIGNATURE");
    if (response != BILLING_RESPONSE_RESULT_OK || purchase == data->end() || signature == data->end() ||
        !purchase->is_string() || !signature->is_string()) {
        TransactionFail();
        return;
    }
    const std::string purchaseData = purchase->get<std::string>();
    const std::string signatureText = signature->get<std::string>();
    try {
        // The signature comes first, so the fields compared next are read from verified text. The
        // purchase is applied only after both checks, and a throw from any of these steps closes
        // the buy as invalid.
        if (!PurchaseSignature::Verify(purchaseData, signatureText))
            throw std::runtime_error("the purchase's signature does not verify");
        CheckAnswersPendingBuy(purchaseData);
        if (StoreManager::instance == nullptr) throw std::logic_error("no store facade to apply the purchase");
        StoreManager::instance->PurchaseInfo(purchaseData);
    } catch (const std::exception& e) {
        ReportException(e);
        TransactionInvalid();
        return;
    }
    TransactionComplete();

    // The product is read from the purchase data because TransactionComplete has just cleared the
    // pending one. The buy is closed already, so a return here costs only the analytics record.
    const json parsed = json::parse(purchaseData, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("productId") || !parsed["productId"].is_string()) return;
    const std::string productId = parsed["productId"].get<std::string>();
    // The strings are captured by copy, so the callback does not depend on this call's locals
    // however late it runs.
    StoreManager::GetStoreProducts({productId}, [productId, purchaseData, signatureText](const StoreManager::Products& products) {
        const auto it = products.find(productId);
        if (it == products.end() || !StoreAnalytics::Transaction) return;
        StoreAnalytics::Transaction(productId, std::to_string(it->second.priceAmountMicros) + "000000",
                                    it->second.priceCurrencyCode, purchaseData, signatureText);
    });
}

// Returns quietly when the purchase matches and throws at the first mismatch. It changes nothing,
// so the pending buy is still there for Close.
void IAB::CheckAnswersPendingBuy(const std::string& purchaseData) {
    const json data = json::parse(purchaseData, nullptr, false);
    const auto text = [&data](const char* key) -> std::string {
        // A missing field and one that is not a string are treated alike, so no check below can
        // pass on absent data.
        if (!data.is_object() || !data.contains(key) || !data[key].is_string())
            throw std::runtime_error(std::string("the purchase data has no ") + key);
        return data[key].get<std::string>();
    };
    if (!paymentRequestProduct_ || text("productId") != *paymentRequestProduct_)
        throw std::runtime_error("the purchase is not for the product being bought");
    // The payload is drawn anew for each buy, so an older purchase of the same product, though
    // correctly signed, carries a different one and is refused.
    if (text("developerPayload") != paymentRequestPayload_)
        throw std::runtime_error("the purchase does not answer this buy");
    const std::string token = text("purchaseToken");
    // An empty token is refused because it could not tell this purchase from another in the
    // record.
    if (token.empty() || CreditedPurchases::Contains(token))
        throw std::runtime_error("the purchase was credited before");
}

// The shared end of a buy. The product is copied and both reports go out before the pending fields
// are cleared; after that, further results are ignored until the next buy.
void IAB::Close(int state, const char* action) {
    const std::string product = paymentRequestProduct_.value_or("");
    StoreManager::SendTransactionUpdateEvent(product, static_cast<StoreManager::SKPaymentTransactionState>(state));
    if (StoreAnalytics::IAPEvent) StoreAnalytics::IAPEvent(action, product);
    paymentRequestCode_ = 0;
    paymentRequestProduct_.reset();
    paymentRequestPayload_.clear();
}

void IAB::TransactionComplete() { Close(static_cast<int>(StoreManager::SKPaymentTransactionState::Purchased), "Purchased"); }
void IAB::TransactionCanceled() { Close(static_cast<int>(StoreManager::SKPaymentTransactionState::Canceled), "Canceled"); }
void IAB::TransactionFail() { Close(static_cast<int>(StoreManager::SKPaymentTransactionState::Failed), "Failed"); }
// Listeners get the same Failed state as from TransactionFail; only the analytics action tells a
// rejected purchase from a failed one.
void IAB::TransactionInvalid() {
    Close(static_cast<int>(StoreManager::SKPaymentTransactionState::Failed), "Purchased_Invalid");
}
