#pragma once

#include <functional>
#include <string>

/// The analytics reports the store and the ad wrappers make. The analytics facade fills these
/// at start-up; an empty entry reports nothing. Set them before the billing client starts:
/// `LogException` is called from its worker threads.
struct StoreAnalytics {
    /// A purchase outcome ("Purchased", "Failed", "Purchased_Invalid", ...) for a product.
    static inline std::function<void(const std::string& action, const std::string& productId)> IAPEvent;
    /// A non-fatal failure inside the billing client.
    static inline std::function<void(const std::string& error, bool fatal)> LogException;
    /// Revenue of a completed purchase; `amount` is the price in micros times 1,000,000 (the
    /// receiver divides by 10^12).
    static inline std::function<void(const std::string& productId, const std::string& amount,
                                     const std::string& currency, const std::string& purchaseData,
                                     const std::string& signature)>
        Transaction;
    /// An advertising outcome: ("rewardVideo", the result text), ("Interstitial", "Shown").
    static inline std::function<void(const std::string& category, const std::string& result)> AdvertisingEvent;
    static inline std::function<void()> RewardAdSuccess;
    static inline std::function<void()> InterstitialAdSuccess;

    /// Forgets every receiver (tests).
    static void Clear() {
        IAPEvent = {};
        LogException = {};
        Transaction = {};
        AdvertisingEvent = {};
        RewardAdSuccess = {};
        InterstitialAdSuccess = {};
    }
};
