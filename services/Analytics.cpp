/*
 * Translates game happenings into reports for two receivers: Log passes a category, action, label
 * and number to web analytics if a platform exists, and Send passes a name with text values to
 * attribution. Most operations call both, but some details reach only one of them. Connect must
 * run before the store reports anything, since it points the store's hooks and the application's
 * flush hook at these functions. Flush then pushes out what both SDKs have queued.
 */
#include "services/Analytics.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <fmt/format.h>

#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/Platform.h"
#include "core/Global.h"
#include "services/BriskoAttribution.h"
#include "shop/CostumeDataSet.h"
#include "store/StoreAnalytics.h"

namespace {

/// The web-analytics SDK, when the platform provides one.
platform::AnalyticsSdk* Web() {
    return platform::Platform::Exists() ? &platform::Platform::Current().analytics() : nullptr;
}

void Log(const std::string& category, const std::string& action, const std::string& label, int64_t value = 0) {
    if (platform::AnalyticsSdk* web = Web()) web->LogEvent(category, action, label, value);
}

void Send(const std::string& name, const BriskoAttribution::Values& values = {}) {
    BriskoAttribution::Event(name, values);
}

// These words serve as web labels and also as attribution keys, so changing one renames a key in
// the attribution events.
const char* Answer(bool accepted) { return accepted ? "Accepted" : "Declined"; }

/// The costume data set's id of an entry; empty when the set or the entry is missing.
std::string CostumeId(int index) {
    const CostumeDataSet* set = CostumeDataSet::instance();
    return set != nullptr ? set->GetID(index) : std::string();
}

std::string TypeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter. If it fails, the
    // mangled name is used, so a report still carries some type name.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

std::string Analytics::DistanceBucket(float travelled) {
    const float hundreds = travelled * 0.01f;
    const auto n = static_cast<int64_t>(std::floor(hundreds));
    // The sign is left out of the padding, so the two digits count the number alone. 50 gives 0
    // and "0000m", 12345 gives 123 and "12300m", and -50 is floored to -1 and gives "-0100m".
    const std::string digits = fmt::format("{:02}", n < 0 ? -n : n);
    return (n < 0 ? "-" : "") + digits + "00m";
}

std::string Analytics::PriceText(int64_t amount) {
    constexpr uint64_t kScale = 1000000000000ULL;
    const bool negative = amount < 0;
    // Negating as unsigned keeps the lowest int64 value defined, where a plain minus would
    // overflow.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / kScale);
    uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        // The padding to 12 digits keeps the zeros after the point: 1050000000000 leaves the
        // fraction 50000000000, padded to "050000000000" and trimmed to "05", so the text is
        // "1.05". The trimming loop ends because the fraction is not 0.
        std::string digits = fmt::format("{:012}", fraction);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

void Analytics::AdvertisingEvent(const std::string& zone, const std::string& result) {
    Log("Ad", zone, result);
    Send("Ad", {{"zone", zone}, {"result", result}});
}

void Analytics::RewardAdSuccess() { Send("Reward_Ad_watched"); }

void Analytics::InterstitialAdSuccess() { Send("Interstitial_Ad_watched"); }

void Analytics::IAPEvent(const std::string& action, const std::string& product) { Log("IAP", action, product); }

void Analytics::CoinsForProductEvent(const std::string& action, const std::string& product) {
    Log("CoinsForProduct", action, product);
    Send("CoinsForProduct", {{"product", product}, {"action", action}});
}

void Analytics::Transaction(const std::string& productId, int64_t amount, const std::string& currency,
                            const std::string& receiptPurchaseData, const std::string& signature) {
    (void)receiptPurchaseData;
    (void)signature;
    // Purchases go to attribution only, with the amount as decimal text; the receipt and the
    // signature are not passed on.
    BriskoAttribution::PurchaseEvent(productId, currency, PriceText(amount), "1");
}

void Analytics::CostumePartSelected(int index, int location) {
    Log("Costume", "Selected", CostumeId(index), location);
    // The location is sent only to web analytics, as the event's number.
    Send("CostumeSelected", {{"costumeId", CostumeId(index)}});
}

void Analytics::SocialEvent(const std::string& network, const std::string& action) {
    if (platform::AnalyticsSdk* web = Web()) web->LogSocial(network, action, "");
    // The action is the key here and its value is empty, so each action shows up under its own key
    // within the network's event.
    Send(network, {{action, ""}});
}

void Analytics::GameOver(float travelled, bool bGhostRun, const std::string& theme) {
    const std::string bucket = DistanceBucket(travelled);
    const std::string action = bGhostRun ? "GameOverGhost" : "GameOver";
    Log("Game", action, bucket);
    Log("Theme", theme, bGhostRun ? "Ghost" : "Game");
    // The bucket is filed under "GameOver" or "GameOverGhost", which keeps the two kinds of run
    // apart inside one "Game" event. The theme value does not tell them apart; the web event above
    // does that with its label.
    Send("Game", {{action, bucket}, {"Theme", theme}});
}

void Analytics::GameQuit(bool bGhostRun) {
    const std::string action = bGhostRun ? "QuitGhost" : "Quit";
    Log("Game", action, "");
    Send("Game", {{action, ""}});
}

void Analytics::GameReplay() {
    Log("Game", "Replay", "");
    Send("Game", {{"Replay", ""}});
}

void Analytics::PresentCollected(int value) {
    const std::string label = "Coins_" + std::to_string(value);
    Log("Present", "Collected", label);
    Send("Present", {{"Collected", label}});
}

void Analytics::PrizeAwarded(int index, int location, bool wasAvailable) {
    const std::string word = wasAvailable ? "Repeat" : "New";
    Log("PrizeCostume", word, CostumeId(index), location);
    Send("Prize", {{"wasAvailable", word}, {"costumeId", CostumeId(index)}});
}

void Analytics::xPromoResponded(bool accepted, const std::string& GameNameStr) {
    Log("xPromo", GameNameStr, Answer(accepted));
    // The answer is the key, so an event holds either "Accepted" or "Declined", with the value
    // "true".
    Send("xPromo", {{"Game", GameNameStr}, {Answer(accepted), "true"}});
}

void Analytics::GameOverBanner(const std::string& bannerName, bool accepted) {
    Log("GameOverBanner", bannerName, Answer(accepted));
    Send("GameOverBanner", {{"Banner", bannerName}, {Answer(accepted), "true"}});
}

void Analytics::WheelSpin(const std::string& type, int enhancements) {
    Log("WheelSpin", type, std::to_string(enhancements) + " enhancements");
    // The type and the number of enhancements reach web analytics only.
    Send("WheelSpin");
}

void Analytics::ReviveScreenOption(const std::string& option) {
    Log("ReviveScreen", option, "");
    Send("ReviveScreen", {{"Option", option}});
}

void Analytics::HeadStartScreen(const std::string& type, const std::string& option) {
    Log("HeadStartScreen", type, option);
    Send("HeadStartScreen", {{"Type", type}, {"Option", option}});
}

void Analytics::HatchedEgg(int tier) {
    // The tier travels as the event's number with an empty label, while attribution gets it as
    // text.
    Log("Egg", "Hatched", "", tier);
    Send("EggHatched", {{"Tier", std::to_string(tier)}});
}

void Analytics::BriskoScreenBanner(const std::string& bannerName, bool accepted) {
    Log("BriskoScreenBanner", bannerName, Answer(accepted));
    Send("BriskoScreenBanner", {{"Banner", bannerName}, {Answer(accepted), "true"}});
}

void Analytics::SharedReplay(bool stored) {
    Log("ReplayShared", stored ? "reshare" : "new", "");
    Send("ReplayShared");
}

void Analytics::ReplayChallenge(bool accepted, bool challenged) {
    // `challenged` counts only for an accepted replay; a declined one has an empty label.
    Log("ReplayChallenge", accepted ? "accepted" : "declined", accepted ? (challenged ? "Challenged" : "Watched") : "");
    Send("ReplayChallenge");
}

void Analytics::Connect() {
    StoreAnalytics::IAPEvent = IAPEvent;
    StoreAnalytics::AdvertisingEvent = AdvertisingEvent;
    StoreAnalytics::RewardAdSuccess = RewardAdSuccess;
    StoreAnalytics::InterstitialAdSuccess = InterstitialAdSuccess;
    StoreAnalytics::LogException = [](const std::string& error, bool fatal) {
        // The store hands over bare text, so it is wrapped in an exception to fit LogException;
        // the report's type part then reads std::runtime_error.
        LogException(std::runtime_error(error), fatal);
    };
    // The store passes the price in micros times 1,000,000 as exact decimal text.
    StoreAnalytics::Transaction = [](const std::string& productId, const std::string& amount, const std::string& currency,
                                     const std::string& purchaseData, const std::string& signature) {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
        // The whole text must be one integer that fits int64, or the purchase is not reported.
        // "990000000000" passes and becomes "0.99" in PriceText, while "0.99" stops at the point
        // and is dropped.
        if (error != std::errc() || end != amount.data() + amount.size()) return;
        Transaction(productId, value, currency, purchaseData, signature);
    };
    Global::services.flushAnalytics = Flush;
}

void Analytics::Flush() {
    if (!platform::Platform::Exists()) return;
    // A failed write keeps the hits queued for the next flush.
    static_cast<void>(platform::Platform::Current().analytics().Dispatch());
    // Runs whatever the dispatch above returned, so a failed write there does not hold back the
    // attribution events.
    static_cast<void>(platform::Platform::Current().attribution().Flush());
}

void Analytics::LogException(const std::exception& exception, bool isFatal) noexcept {
    try {
        // Building the text allocates and may throw, so it sits inside the try; an exception
        // leaving a noexcept function would end the program.
        if (platform::AnalyticsSdk* web = Web()) web->LogException(TypeName(exception) + ": " + exception.what(), isFatal);
    } catch (...) {
        // Reporting must never add a failure of its own.
    }
}
