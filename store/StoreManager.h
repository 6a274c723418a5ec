#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/Serializable.h"
#include "store/CallbackList.h"
#include "store/IAP.h"
#include "store/StoreProduct.h"

/// The store facade on the "Global" object: product details and prices (a 15-minute cache and
/// a queue that sends one request to the store at a time), purchases and their application to
/// the profile, the deferred transactions and the transaction event the shop screens listen to.
/// The billing client's messages to "Global" arrive in `ProductInfo`, `PurchaseInfo` and
/// `TransactionUpdate`, the buy screen's result in `OnActivityResult`. Main thread only, except
/// the two subscription lists.
class StoreManager : public engine::Serializable<StoreManager> {
public:
    enum class SKPaymentTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4, Canceled = 5 };
    using Clock = std::chrono::system_clock;
    using Products = std::map<std::string, StoreProduct>;
    using StoreProductHandler = std::function<void(const Products& products)>;
    using TransactionUpdateHandler = std::function<void(const std::string& productIdentifier, SKPaymentTransactionState state)>;
    using OperationResultHandler = std::function<void(bool result)>;
    /// None is passed as a null pointer.
    using AppReceiptHandler = std::function<void(const IAP::AppReceipt* appReceipt)>;

    /// A queued product request.
    struct ProductRequest {
        Clock::time_point timeout;
        std::vector<std::string> productIds;
        StoreProductHandler handler;
    };

    static constexpr std::chrono::minutes REQUEST_TIMEOUT{1};
    static constexpr std::chrono::minutes CACHE_LIFETIME{15};

    StoreManager();
    void VisitFields(engine::FieldVisitor&) {}

    static inline StoreManager* instance = nullptr;
    /// The current UTC time (tests move it).
    static inline std::function<Clock::time_point()> utcNow = [] { return Clock::now(); };

    /// Once, adds the store facade to the "Global" object; its creation starts the billing client.
    static void Create();
    /// Asks for the products' details; the handler may run before this returns (all cached).
    static void GetStoreProducts(const std::vector<std::string>& product_ids, StoreProductHandler handler);
    /// The cached product when its copy is valid at `validAtTime`, else none.
    [[nodiscard]] static std::optional<StoreProduct> GetCachedProductInfo(const std::string& productId,
                                                                          Clock::time_point validAtTime);
    /// Starts the store's buy screen; true when it started. The outcome arrives through
    /// `TransactionUpdateEvent`.
    [[nodiscard]] static bool RequestProductPayment(const std::string& productStr);
    /// Raised with (product id, state) whenever a purchase changes state.
    static inline CallbackList<TransactionUpdateHandler> TransactionUpdateEvent;
    static void SendTransactionUpdateEvent(const std::string& productIdentifier, SKPaymentTransactionState state);

    [[nodiscard]] static bool IsTransactionDeferred(const std::string& product);
    [[nodiscard]] static bool IsAnyTransactionDeferred();
    static void AddDeferredTransaction(const std::string& product);
    static void RemoveDeferredTransaction(const std::string& product);

    /// Answers true at once: owned purchases are read again from the store at every start.
    static void RestorePurchases(OperationResultHandler resultHandler);
    /// Applies a bought product to the profile: a consumable is credited and then consumed.
    static void ApplyPurchase(const std::string& productId, const std::string& purchaseToken);
    /// Applies a transaction state for a product (the "TransactionUpdate" message).
    static void OnTransactionStateHandled(const std::string& productIdentifier, SKPaymentTransactionState state,
                                          const std::string& transactionIdentifier);

    // Messages to "Global".
    /// A JSON array of product-details objects; completes the request at the head.
    void ProductInfo(const std::string& productsString);
    /// One purchase-data JSON object whose signature was checked; applied when purchased.
    void PurchaseInfo(const std::string& jsonObject);
    /// "productId,state[,transactionId]".
    void TransactionUpdate(const std::string& transaction);
    /// The buy screen's result, for the billing client.
    void OnActivityResult(const std::string& jsonObject);
    /// "true" when a receipt refresh succeeded.
    void OnReceiptRefreshed(const std::string& result);

    // Receipt hooks: this platform has no store receipt, so every answer carries none.
    [[nodiscard]] static std::optional<std::string> GetAppStoreReceiptPath() { return std::nullopt; }
    static void RefreshReceipt(AppReceiptHandler handler);
    static void EnableAppReceiptRefresh();
    static void LoadAppReceipt(const std::vector<AppReceiptHandler>& handlers);
    static void ApplyNonConsumablePurchases(const IAP::AppReceipt* appReceipt);

    static inline std::deque<ProductRequest> productRequestQueue;
    static inline Products cachedStoreProducts;
    static inline std::optional<std::vector<std::string>> deferredTransactions;
    static inline CallbackList<AppReceiptHandler> onReceiptRefreshed;
    static inline bool appReceiptRefreshEnabled = false;

    /// Forgets every queue, cache, list and subscription (a fresh process; tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void IssueNextProductRequest();
    [[nodiscard]] static std::optional<Products> GetCachedProductInfos(const std::vector<std::string>& ids,
                                                                       Clock::time_point now);
};
