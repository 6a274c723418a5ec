#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Serializable.h"

/// Install attribution: the game's one way to the attribution SDK, and the SDK's receiver on
/// the "Global" object (its callbacks arrive there by name and change nothing). Events carry a
/// name and text values in the order given. Without a platform the events go nowhere.
class BriskoAttribution : public engine::Serializable<BriskoAttribution> {
public:
    /// Values of an event, in the order they are sent.
    using Values = std::vector<std::pair<std::string, std::string>>;

    BriskoAttribution();
    void VisitFields(engine::FieldVisitor&) {}

    static inline BriskoAttribution* instance = nullptr;

    /// Gives the developer key to the SDK (never logged), adds the component to the "Global"
    /// object, gives the SDK the package identifier as the app id and asks for the conversion
    /// data, answered to "Global". The other platform's app id is not used.
    static void Setup(const std::string& DEV_ID, const std::string& IOS_APP_ID, const std::string& ANDROID_PACKAGE_NAME);

    /// "af_purchase": currency, revenue (the price read as a float, two decimals), quantity, id.
    static void PurchaseEvent(const std::string& id, const std::string& currency, const std::string& price,
                              const std::string& quantity);
    /// "af_level_achieved": level, score.
    static void ScoreEvent(const std::string& level, const std::string& score);
    /// "af_achievement_unlocked": description.
    static void AchievementEvent(const std::string& description);
    /// "reward_video": placement, "True" or "False".
    static void WatchRewardAdEvent(const std::string& placement, bool success);
    /// Any event, values unchanged.
    static void Event(const std::string& eventName, const Values& eventValues);

    /// Whether `Setup` gave the SDK a developer key.
    [[nodiscard]] bool configured() const { return configured_; }
    [[nodiscard]] const std::string& packageId() const { return packageId_; }

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    // The SDK's callbacks: nothing in the game depends on them.
    void OnConversionDataReceived(const std::string&) {}
    void OnConversionDataFailed(const std::string&) {}
    void OnAppOpenAttribution(const std::string&) {}
    void OnAppOpenAttributionFailed(const std::string&) {}
    void OnReceiptValidated(const std::string&) {}
    void OnReceiptValidationFailed(const std::string&) {}
    void OnBillingSuccess(const std::string&) {}
    void OnBillingFailure(const std::string&) {}

    bool configured_ = false;
    std::string packageId_;
};
