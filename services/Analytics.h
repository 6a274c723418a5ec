#pragma once

#include <cstdint>
#include <exception>
#include <string>

/// The game's one reporting facade: each operation turns one happening of the game into a
/// web-analytics event (category / action / label / value) and an attribution event (a name
/// and text values, through `BriskoAttribution`). Without the web-analytics SDK its half is
/// skipped; attribution events are still sent. No state; main thread, except `LogException`.
class Analytics {
public:
    Analytics() = delete;

    static void AdvertisingEvent(const std::string& zone, const std::string& result);
    static void RewardAdSuccess();
    static void InterstitialAdSuccess();
    static void IAPEvent(const std::string& action, const std::string& product);
    static void CoinsForProductEvent(const std::string& action, const std::string& product);
    /// `amount`: the store's price in millionths times 1,000,000 (so 990,000,000,000 is 0.99).
    static void Transaction(const std::string& productId, int64_t amount, const std::string& currency,
                            const std::string& receiptPurchaseData, const std::string& signature);
    static void CostumePartSelected(int index, int location);
    static void SocialEvent(const std::string& network, const std::string& action);
    /// `travelled` in metres; the label is its bucket of 100 m ("0100m").
    static void GameOver(float travelled, bool bGhostRun, const std::string& theme);
    static void GameQuit(bool bGhostRun);
    static void GameReplay();
    static void PresentCollected(int value);
    static void PrizeAwarded(int index, int location, bool wasAvailable);
    static void xPromoResponded(bool accepted, const std::string& GameNameStr);
    static void GameOverBanner(const std::string& bannerName, bool accepted);
    static void WheelSpin(const std::string& type, int enhancements);
    static void ReviveScreenOption(const std::string& option);
    static void HeadStartScreen(const std::string& type, const std::string& option);
    static void HatchedEgg(int tier);
    static void BriskoScreenBanner(const std::string& bannerName, bool accepted);
    static void SharedReplay(bool stored);
    static void ReplayChallenge(bool accepted, bool challenged);

    /// Start-up, before the store and the ads start: the store's and the ad wrappers' reports
    /// (`StoreAnalytics`) come here, and the application's pause and quit hooks flush.
    static void Connect();

    /// Sends the queued hits of both SDKs now (application pause and quit).
    static void Flush();
    /// Reports the exception (its type and message) with the fatal flag. Never throws; any
    /// thread.
    static void LogException(const std::exception& exception, bool isFatal) noexcept;

    /// The distance bucket of `GameOver`: floor(travelled x 0.01) with at least two digits,
    /// then "00m" (1234.5 gives "1200m").
    [[nodiscard]] static std::string DistanceBucket(float travelled);
    /// amount / 10^12 as exact decimal text without trailing zeros ("0.99", "3").
    [[nodiscard]] static std::string PriceText(int64_t amount);
};
