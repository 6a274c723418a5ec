#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/android/Bundle.h"
#include "store/android/IBinder.h"

/// The client side of the store's billing interface, version 3, over a platform binder. Every
/// call writes its request parcel, makes a two-way `transact`, raises the service's failure
/// (`readException`, as a `platform::BridgeException`) and reads the answer; both parcels go
/// back to the pool, reply first, also when the call fails. Not thread-safe: `IAB` calls it
/// under its lock.
class InAppBillingService {
public:
    static constexpr const char* DESCRIPTOR = "com.android.vending.billing.IInAppBillingService";
    static constexpr std::int32_t TRANSACTION_isBillingSupported = 1;
    static constexpr std::int32_t TRANSACTION_getSkuDetails = 2;
    static constexpr std::int32_t TRANSACTION_getBuyIntent = 3;
    static constexpr std::int32_t TRANSACTION_getPurchases = 4;
    static constexpr std::int32_t TRANSACTION_consumePurchase = 5;

    explicit InAppBillingService(android::os::IBinder remote) : mRemote(std::move(remote)) {}

    android::os::IBinder mRemote;

    /// A response code.
    [[nodiscard]] std::int32_t isBillingSupported(std::int32_t apiVersion, const std::string& packageName,
                                                  const std::string& type);
    /// The answer bundle, none when the reply carries none.
    [[nodiscard]] std::optional<android::os::Bundle> getSkuDetails(std::int32_t apiVersion, const std::string& packageName,
                                                                   const std::string& type,
                                                                   android::os::Bundle* skusBundle);
    [[nodiscard]] std::optional<android::os::Bundle> getBuyIntent(std::int32_t apiVersion, const std::string& packageName,
                                                                  const std::string& sku, const std::string& type,
                                                                  const std::string& developerPayload);
    /// `continuationToken` none on the first page.
    [[nodiscard]] std::optional<android::os::Bundle> getPurchases(std::int32_t apiVersion, const std::string& packageName,
                                                                  const std::string& type,
                                                                  const std::optional<std::string>& continuationToken);
    /// A response code.
    [[nodiscard]] std::int32_t consumePurchase(std::int32_t apiVersion, const std::string& packageName,
                                               const std::string& purchaseToken);
};
