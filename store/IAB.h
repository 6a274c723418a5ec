#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Global.h"
#include "engine/threads/ThreadPool.h"
#include "platform/Value.h"
#include "store/InAppBillingService.h"
#include "store/android/ServiceConnection.h"

/// The game's client of the store app's in-app billing service (version 3, products of type
/// "inapp"). It binds when the store facade is created, reads product details, lists owned
/// purchases, starts the store's buy screen, reads its result and consumes bought consumables.
///
/// Threads: product details, owned purchases and consumption run on the client's thread-pool
/// workers, each for its whole run under `lock` (the monitor of the service connection), which
/// also guards `service` and every binder call; their answers reach the main thread only as
/// messages to "Global" ("ProductInfo", "PurchaseInfo", "TransactionUpdate"), which land in the
/// store facade. The buy request runs on the main thread under the same lock; the connection
/// callbacks run on the platform's UI thread.
///
/// Purchase data is applied only when the store's signature on it verifies
/// (`PurchaseSignature`); owned purchases whose signature fails are not posted at all. A buy
/// result is accepted only for the pending buy: its product id, developer payload and a
/// purchase token never credited before (`CreditedPurchases`) must match, or the buy closes as
/// "Purchased_Invalid" and nothing is granted.
class IAB {
public:
    using InAppBillingService = ::InAppBillingService;

    static constexpr std::int32_t BILLING_API_VERSION = 3;
    static constexpr std::int32_t BIND_AUTO_CREATE = 1;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_OK = 0;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_USER_CANCELED = 1;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_BILLING_UNAVAILABLE = 3;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_ITEM_UNAVAILABLE = 4;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_DEVELOPER_ERROR = 5;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_ERROR = 6;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_ITEM_ALREADY_OWNED = 7;
    static constexpr std::int32_t BILLING_RESPONSE_RESULT_ITEM_NOT_OWNED = 8;
    /// The request code of the buy screen.
    static constexpr std::int32_t PAYMENT_REQUEST_CODE = 1337;
    /// Product ids per details call.
    static constexpr std::size_t DETAILS_BATCH = 20;

    /// Main thread: binds to the store's billing service. Without a store (no platform, no
    /// service) the game runs without one: product requests answer "[]", buys fail at once.
    static void Init();
    /// Waits for the queued workers, then under the lock unbinds and forgets the service. A
    /// failing unbind leaves the state as it was and throws.
    static void Deinit();

    /// Main thread: queues a details request for the ids, lower-cased.
    static void ProductsRequest(const std::vector<std::string>& product_ids);
    /// Main thread: queues the listing of owned purchases (after the first connection).
    static void GetPurchases();
    /// Main thread: starts the store's buy screen; true when it was started. False posts
    /// "TransactionUpdate" with `productStr` + ",2".
    [[nodiscard]] static bool RequestProductPayment(const std::string& productStr);
    /// Main thread: the buy screen's result message.
    static void OnActivityResult(const std::string& jsonObject);
    /// Main thread: queues consumption of a bought consumable.
    static void ConsumePurchase(const std::string& purchaseToken);

    /// Close the pending buy with Purchased, Canceled, Failed, Failed ("Purchased_Invalid").
    static void TransactionComplete();
    static void TransactionCanceled();
    static void TransactionFail();
    static void TransactionInvalid();

    /// Any thread: `methodName(message)` on the object `gameObjectName`, on the main thread in
    /// a later frame (through the player class; the engine's queue when no platform answers).
    static void PostMainThreadMessage(const std::string& gameObjectName, const std::string& methodName,
                                      const std::string& message);

    /// 1337 while a buy screen is pending, else 0; the pending product id.
    [[nodiscard]] static std::int32_t paymentRequestCode() { return paymentRequestCode_; }
    [[nodiscard]] static const std::optional<std::string>& paymentRequestProduct() { return paymentRequestProduct_; }
    /// The developer payload the pending buy sent to the store; empty while none is pending.
    [[nodiscard]] static const std::string& paymentRequestPayload() { return paymentRequestPayload_; }
    /// Blocks until every queued worker has finished (tests; never from a worker).
    static void WaitForWorkers();
    /// Whether a service is bound now (under the lock).
    [[nodiscard]] static bool connected();

private:
    class Worker;
    static void ProductsRequestWorker(const std::vector<std::string>& ids);
    static void GetPurchasesWorker();
    static void ConsumePurchaseWorker(const std::string& token);
    static void Close(int state, const char* action);
    static void Queue(std::function<void()> work);
    static void ReportException(const std::exception& error);
    /// Throws unless the signed purchase data answers the pending buy.
    static void CheckAnswersPendingBuy(const std::string& purchaseData);

    static inline platform::ObjectRef playerClass;
    static inline platform::ObjectRef activity;
    static inline std::string packageName;
    static inline std::shared_ptr<android::content::ServiceConnection> billingServiceConnection;
    static inline std::optional<InAppBillingService> service;
    static inline std::mutex lock;
    static inline Global::Waiter purchasesWaiter;
    static inline bool connectedOnce = false;
    static inline std::unique_ptr<engine::ThreadPool> pool;
    static inline std::mutex poolMutex;
    static inline std::int32_t paymentRequestCode_ = 0;
    static inline std::optional<std::string> paymentRequestProduct_;
    static inline std::string paymentRequestPayload_;
};
