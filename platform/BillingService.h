#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Binder.h"
#include "platform/StoreCatalogue.h"

namespace platform {

class Platform;
class StoreKeys;

/// The simulated store app's billing service, version 3 of the in-app billing interface, as a
/// platform binder. Transactions (the request parcel starts with the interface token):
///
/// | code | call | request after the token | reply after the exception header |
/// |---|---|---|---|
/// | 1 | isBillingSupported | int api, string package, string type | int response |
/// | 2 | getSkuDetails | int api, string package, string type, int 1 + bundle or int 0 | int 1 + bundle |
/// | 3 | getBuyIntent | int api, string package, string sku, string type, string payload | int 1 + bundle |
/// | 4 | getPurchases | int api, string package, string type, string token (may be null) | int 1 + bundle |
/// | 5 | consumePurchase | int api, string package, string purchase token | int response |
///
/// Answers 3 (billing unavailable) for an api other than 3 or a type other than "inapp", 5
/// (developer error) for a package name that is not the calling game's, a details request
/// without "ITEM_ID_LIST" or with more than 20 ids, or a bad continuation token; 4 for an
/// unknown product, 7 for an owned one, 8 for consuming a purchase that is not owned.
///
/// A buy intent, started with the activity's `startIntentSenderForResult`, shows the buy dialog
/// (the hook); its answer makes the purchase (data signed with the store's key) and the
/// activity's result reaches the game as the message "OnActivityResult" to "Global":
/// {"request": code, "result": -1 or 0, "data": {"RESPONSE_CODE", "INAPP_PURCHASE_DATA",
/// "INAPP_DATA_SIGNATURE"}}. Owned purchases are kept in "store/purchases.json" in the
/// platform's data folder, the key in "store/store-key.pem". Thread-safe.
class BillingService : public Binder {
public:
    static constexpr const char* kDescriptor = "com.android.vending.billing.IInAppBillingService";
    static constexpr const char* kBindAction = "com.android.vending.billing.InAppBillingService.BIND";
    static constexpr const char* kStorePackage = "com.android.vending";

    enum Response : std::int32_t {
        kOk = 0,
        kUserCanceled = 1,
        kBillingUnavailable = 3,
        kItemUnavailable = 4,
        kDeveloperError = 5,
        kError = 6,
        kItemAlreadyOwned = 7,
        kItemNotOwned = 8,
    };

    /// What the buy dialog shows.
    struct BuyRequest {
        std::string productId, title, price;
    };
    /// Shows the buy dialog and calls `answer` once (true: buy; false: cancel), from any thread.
    using BuyDialog = std::function<void(const BuyRequest& request, std::function<void(bool buy)> answer)>;

    struct Purchase {
        std::string productId, purchaseToken, data, signature;
    };

    BillingService(std::string packageName, std::filesystem::path folder, std::string cataloguePath = "Platform/StoreCatalogue");
    ~BillingService() override;

    /// The buy dialog; without one every buy is answered as cancelled by the user.
    void SetBuyDialog(BuyDialog dialog);
    /// The store's public key, base64. The key pair is read or made on a worker thread the first
    /// time the store needs it (this call, or a buy dialog opening for the purchase's signature):
    /// making one takes a good part of a second. Waits for it; throws when none can be made.
    [[nodiscard]] std::string publicKeyBase64();
    /// Purchases per page of the purchases call, replacing the catalogue's value (tests).
    void SetPurchasesPageSize(int size);
    /// What the user owns now, in purchase order.
    [[nodiscard]] std::vector<Purchase> owned();

protected:
    bool OnTransact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t flags) override;

private:
    [[nodiscard]] std::int32_t Check(std::int32_t api, const std::string& package, const std::string& type) const;
    void GetSkuDetails(Parcel& data, Parcel& reply);
    void GetBuyIntent(Parcel& data, Parcel& reply);
    void GetPurchases(Parcel& data, Parcel& reply);
    [[nodiscard]] std::int32_t Consume(const std::string& token);
    void StartBuy(const std::string& sku, const std::string& payload, std::int32_t requestCode);
    void FinishBuy(const std::string& sku, const std::string& payload, std::int32_t requestCode, bool buy);
    [[nodiscard]] const StoreCatalogue& Catalogue();  // under mutex_
    [[nodiscard]] StoreKeys& Keys();                   // under mutex_; waits for the worker
    void StartKeys();                                  // under mutex_
    void LoadLedger();                                 // under mutex_
    [[nodiscard]] bool SaveLedger();                   // under mutex_

    std::string packageName_;
    std::filesystem::path folder_;
    std::string cataloguePath_;
    std::mutex mutex_;
    std::optional<StoreCatalogue> catalogue_;
    std::shared_future<std::shared_ptr<StoreKeys>> keys_;  // from the worker; empty until first needed
    std::shared_future<std::string> publicKey_;
    bool ledgerLoaded_ = false;
    std::vector<Purchase> owned_;
    BuyDialog dialog_;
    int pageSizeOverride_ = 0;
};

}  // namespace platform
