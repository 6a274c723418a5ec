/*
 * Turns the game's attribution events into name and text pairs and passes them to the platform's
 * SDK. `Setup` hands over the key, puts the receiving component on the "Global" object and points
 * the shared flush hook at `Analytics::Flush`. The named event methods only arrange their values
 * and go through `Event`, which looks the SDK up on each call and drops the event when no platform
 * exists. Sending therefore does not depend on the component.
 */
#include "services/BriskoAttribution.h"

#include <cstdlib>

#include <fmt/format.h>

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "platform/AttributionSdk.h"
#include "platform/Platform.h"
#include "services/Analytics.h"

namespace {

// Looked up anew each time instead of being kept, so no pointer outlives the platform. Callers
// must handle null.
platform::AttributionSdk* Sdk() {
    return platform::Platform::Exists() ? &platform::Platform::Current().attribution() : nullptr;
}

/// A price text read as a 32-bit float (what does not read is 0), written with two decimals.
std::string Revenue(const std::string& price) {
    // `strtof` reads the leading number and ignores what follows: "3" gives "3.00", "12.5" gives
    // "12.50" and "abc" gives "0.00".
    const float value = std::strtof(price.c_str(), nullptr);
    return fmt::format("{:.2f}", value);
}

}  // namespace

BriskoAttribution::BriskoAttribution() {
    // The SDK addresses its callbacks by these texts, so they must stay exactly as spelled even if
    // the methods are renamed.
    RegisterMessage("onConversionDataReceived", &BriskoAttribution::OnConversionDataReceived);
    RegisterMessage("onConversionDataFailed", &BriskoAttribution::OnConversionDataFailed);
    RegisterMessage("onAppOpenAttribution", &BriskoAttribution::OnAppOpenAttribution);
    RegisterMessage("onAppOpenAttributionFailed", &BriskoAttribution::OnAppOpenAttributionFailed);
    RegisterMessage("onReceiptValidated", &BriskoAttribution::OnReceiptValidated);
    RegisterMessage("onReceiptValidationFailed", &BriskoAttribution::OnReceiptValidationFailed);
    RegisterMessage("onBillingSuccess", &BriskoAttribution::OnBillingSuccess);
    RegisterMessage("onBillingFailure", &BriskoAttribution::OnBillingFailure);
}

void BriskoAttribution::Setup(const std::string& DEV_ID, const std::string& IOS_APP_ID,
                              const std::string& ANDROID_PACKAGE_NAME) {
    (void)IOS_APP_ID;
    platform::AttributionSdk* sdk = Sdk();
    // Done before the check for `Global`, so the SDK has its key even when no component can be
    // added.
    if (sdk != nullptr) sdk->SetDeveloperKey(DEV_ID);
    if (Global::instance == nullptr) return;
    // A repeated `Setup` keeps the one component and only refreshes its two fields.
    if (instance == nullptr) instance = Global::instance->gameObject().AddComponent<BriskoAttribution>();
    instance->configured_ = !DEV_ID.empty();
    instance->packageId_ = ANDROID_PACKAGE_NAME;
    // Attribution is the first service up: from here on a pause or quit sends what was queued.
    Global::services.flushAnalytics = &Analytics::Flush;
    if (sdk == nullptr) return;
    sdk->SetAppId(ANDROID_PACKAGE_NAME);
    // The request comes last because the answer goes to the object named "Global", where the
    // receiver has to exist by then.
    sdk->LoadConversionData("Global");
}

void BriskoAttribution::PurchaseEvent(const std::string& id, const std::string& currency, const std::string& price,
                                      const std::string& quantity) {
    Event("af_purchase",
          {{"af_currency", currency}, {"af_revenue", Revenue(price)}, {"af_quantity", quantity}, {"af_content_id", id}});
}

void BriskoAttribution::ScoreEvent(const std::string& level, const std::string& score) {
    Event("af_level_achieved", {{"af_level", level}, {"af_score", score}});
}

void BriskoAttribution::AchievementEvent(const std::string& description) {
    Event("af_achievement_unlocked", {{"af_description", description}});
}

void BriskoAttribution::WatchRewardAdEvent(const std::string& placement, bool success) {
    Event("reward_video", {{"af_description", placement}, {"af_success", success ? "True" : "False"}});
}

void BriskoAttribution::Event(const std::string& eventName, const Values& eventValues) {
    if (platform::AttributionSdk* sdk = Sdk()) sdk->TrackEvent(eventName, eventValues);
}
