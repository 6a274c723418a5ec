// Analytics and attribution events as the stand-in SDKs write them on a flush, and haptic ticks.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/AttributionSdk.h"
#include "platform/Vibration.h"
#include "services/Analytics.h"
#include "services/BriskoAttribution.h"
#include "services/BriskoHaptic.h"
#include "services/ServicesTestSupport.h"

namespace {

using services_testing::ServicesTest;
using Json = nlohmann::ordered_json;

// Both helpers read files that exist only after a flush, so a test calls `Analytics::Flush`
// (directly or through the hook) before it uses them. Each JSON line becomes one short text, which
// lets a test compare a whole run in one `EXPECT_EQ`: a missing, extra or swapped event fails it
// just as a wrong field does.
class AnalyticsTest : public ServicesTest {
protected:
    /// The web-analytics hits as "category/action/label/value" (social hits as "social ...").
    std::vector<std::string> Hits() {
        std::vector<std::string> hits;
        for (const auto& line : ReadLines(platform::Platform::DataFolder() / "analytics.jsonl")) {
            // The four parts are always joined, so an empty label stays visible as two slashes in
            // a row: a replay reads "Game/Replay//0". A hit that is neither "event" nor "social"
            // is read as an exception and needs a description and a fatal flag.
            if (line["hit"] == "event")
                hits.push_back(line["category"].get<std::string>() + "/" + line["action"].get<std::string>() + "/" +
                               line["label"].get<std::string>() + "/" + std::to_string(line["value"].get<int64_t>()));
            else if (line["hit"] == "social")
                hits.push_back("social " + line["network"].get<std::string>() + " " + line["action"].get<std::string>());
            else
                hits.push_back("exception " + line["description"].get<std::string>() +
                               (line["fatal"].get<bool>() ? " fatal" : ""));
        }
        return hits;
    }
    /// The attribution events as "name k=v k=v", values in their order.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (const auto& line : ReadLines(platform::Platform::DataFolder() / "attribution.jsonl")) {
            std::string text = line["event"].get<std::string>();
            // `get<std::string>` throws on a JSON number or boolean, so reading the line also
            // proves that the values are sent as text. An event without values leaves just its
            // name ("WheelSpin"), while a key with an empty value keeps its equals sign ("Game
            // Replay=").
            for (const auto& [key, value] : line["values"].items()) text += " " + key + "=" + value.get<std::string>();
            events.push_back(text);
        }
        return events;
    }
};

// Nothing is read until the one flush at the end, so the two lists also show that the queue keeps
// the order of the calls. The two logs do not mirror each other: `IAPEvent` appears only among the
// hits, while `Transaction` and the two ad success calls appear only among the attribution events.
TEST_F(AnalyticsTest, EveryOperationSendsItsEventsWithTheirExactFields) {
    Analytics::AdvertisingEvent("rewardVideo", "Completed");
    Analytics::RewardAdSuccess();
    Analytics::InterstitialAdSuccess();
    Analytics::IAPEvent("Purchased", "kx.coinpack.1");
    Analytics::CoinsForProductEvent("Bought", "deck.3");
    // The amount counts units of 10^-12, so 990000000000 becomes a revenue of 0.99. Neither the
    // receipt nor the signature turns up in the expected output.
    Analytics::Transaction("kx.coinpack.1", 990000000000, "EUR", "{receipt}", "sig");
    Analytics::SocialEvent("chirper", "share");
    // One finished run gives two hits, the distance bucket and the theme, but a single attribution
    // event that holds both. With `true` as the second argument, as in the next call, the names
    // switch to "GameOverGhost" and "Ghost".
    Analytics::GameOver(1234.5f, false, "city");
    Analytics::GameOver(50.0f, true, "beach");
    Analytics::GameQuit(true);
    Analytics::GameReplay();
    Analytics::PresentCollected(25);
    Analytics::xPromoResponded(true, "Other Game");
    // In the attribution event the answer is the key and the value is "true" either way: a refusal
    // reads "Declined=true", not "Accepted=false".
    Analytics::GameOverBanner("banner1", false);
    Analytics::WheelSpin("CostumeWheel", 0);
    Analytics::ReviveScreenOption("Key");
    Analytics::HeadStartScreen("shield", "Video");
    // The tier travels as the numeric value of the hit ("Egg/Hatched//3"), not in its label, which
    // stays empty.
    Analytics::HatchedEgg(3);
    Analytics::BriskoScreenBanner("more", true);
    Analytics::SharedReplay(true);
    // A declined challenge has an empty label although the second argument is true. The accepted
    // one below, with false as second argument, is labelled "Watched".
    Analytics::ReplayChallenge(false, true);
    Analytics::ReplayChallenge(true, false);
    // `BriskoAttribution::Setup` does not run in this test, so the hook is set by hand. The flush
    // then goes through the same hook that `Setup` fills for pause and quit.
    Global::services.flushAnalytics = &Analytics::Flush;
    Global::services.flushAnalytics();

    EXPECT_EQ(Hits(), (std::vector<std::string>{
                          "Ad/rewardVideo/Completed/0",
                          "IAP/Purchased/kx.coinpack.1/0",
                          "CoinsForProduct/Bought/deck.3/0",
                          "social chirper share",
                          "Game/GameOver/1200m/0",
                          "Theme/city/Game/0",
                          "Game/GameOverGhost/0000m/0",
                          "Theme/beach/Ghost/0",
                          "Game/QuitGhost//0",
                          "Game/Replay//0",
                          "Present/Collected/Coins_25/0",
                          "xPromo/Other Game/Accepted/0",
                          "GameOverBanner/banner1/Declined/0",
                          "WheelSpin/CostumeWheel/0 enhancements/0",
                          "ReviveScreen/Key//0",
                          "HeadStartScreen/shield/Video/0",
                          "Egg/Hatched//3",
                          "BriskoScreenBanner/more/Accepted/0",
                          "ReplayShared/reshare//0",
                          "ReplayChallenge/declined//0",
                          "ReplayChallenge/accepted/Watched/0",
                      }));
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "Ad zone=rewardVideo result=Completed",
                            "Reward_Ad_watched",
                            "Interstitial_Ad_watched",
                            "CoinsForProduct product=deck.3 action=Bought",
                            "af_purchase af_currency=EUR af_revenue=0.99 af_quantity=1 af_content_id=kx.coinpack.1",
                            "chirper share=",
                            "Game GameOver=1200m Theme=city",
                            "Game GameOverGhost=0000m Theme=beach",
                            "Game QuitGhost=",
                            "Game Replay=",
                            "Present Collected=Coins_25",
                            "xPromo Game=Other Game Accepted=true",
                            "GameOverBanner Banner=banner1 Declined=true",
                            "WheelSpin",
                            "ReviveScreen Option=Key",
                            "HeadStartScreen Type=shield Option=Video",
                            "EggHatched Tier=3",
                            "BriskoScreenBanner Banner=more Accepted=true",
                            "ReplayShared",
                            "ReplayChallenge",
                            "ReplayChallenge",
                        }));
}

// The expected id is cut out of the first attribution event instead of being written here, so the
// test holds whatever the costume data names its entries. What it checks is that both logs and
// both calls agree on that id.
TEST_F(AnalyticsTest, CostumeEventsCarryTheDataSetIdAndTheLocation) {
    Analytics::CostumePartSelected(0, 2);
    Analytics::PrizeAwarded(0, 1, true);
    Analytics::Flush();
    const auto hits = Hits();
    // The sizes are asserted because the lines below index both lists; with an entry missing the
    // test has to stop here.
    ASSERT_EQ(hits.size(), 2u);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // The id is the costume data set's, the same in both halves.
    const std::string id = events[0].substr(std::string("CostumeSelected costumeId=").size());
    // The id is the label and the part number 2 is the value of the hit. For the prize, the 1 is
    // the value and the `true` shows as "Repeat".
    EXPECT_EQ(hits[0], "Costume/Selected/" + id + "/2");
    EXPECT_EQ(hits[1], "PrizeCostume/Repeat/" + id + "/1");
    EXPECT_EQ(events[1], "Prize wasAvailable=Repeat costumeId=" + id);
}

TEST_F(AnalyticsTest, BucketsAndPricesFollowTheirTextRules) {
    // Distances round down to a whole hundred and are padded to at least four digits. 1234.5 gives
    // "1200m" and 12345 simply grows to five digits. Down means towards minus infinity, so -250
    // becomes "-0300m" and not "-0200m".
    const std::pair<float, const char*> buckets[] = {
        {0.0f, "0000m"}, {99.9f, "0000m"}, {100.0f, "0100m"}, {1234.5f, "1200m"}, {12345.0f, "12300m"}, {-250.0f, "-0300m"}};
    for (const auto& [metres, text] : buckets) EXPECT_EQ(Analytics::DistanceBucket(metres), text) << metres;
    // The amount is divided by 10^12 and written without trailing zeros or a bare decimal point:
    // 12500000000000 reads "12.5" and 3000000000000 reads "3". The smallest amount, 1, must show
    // all twelve decimals rather than an exponent.
    const std::pair<int64_t, const char*> prices[] = {
        {990000000000, "0.99"}, {3000000000000, "3"}, {12500000000000, "12.5"}, {1, "0.000000000001"}, {0, "0"}};
    for (const auto& [amount, text] : prices) EXPECT_EQ(Analytics::PriceText(amount), text) << amount;
}

TEST_F(AnalyticsTest, AttributionStartsFirstAndFormatsItsOwnEvents) {
    BriskoAttribution::Setup("devkey1234567890abcdef", "123456789", "com.zorbi.skater");
    // `Setup` leaves the instance null when there is no `Global`, so this also confirms that the
    // fixture supplies one.
    ASSERT_NE(BriskoAttribution::instance, nullptr);
    EXPECT_TRUE(platform->attribution().configured());
    EXPECT_TRUE(Global::services.flushAnalytics) << "pause and quit flush from now on";
    Settle(3);  // the conversion answer reaches "Global" and changes nothing

    // Revenue gets exactly two decimals on this path, "12.5" becoming "12.50" and "3" becoming
    // "3.00", whereas `Analytics::PriceText` drops trailing zeros.
    BriskoAttribution::PurchaseEvent("kx.keypack.1", "USD", "12.5", "2");
    BriskoAttribution::PurchaseEvent("kx.keypack.2", "USD", "3", "1");
    BriskoAttribution::ScoreEvent("1", "612000");
    BriskoAttribution::AchievementEvent("travel.500.metres");
    BriskoAttribution::WatchRewardAdEvent("GetKey", false);
    BriskoAttribution::WatchRewardAdEvent("EarnCoinsVideo", true);
    // This calls the hook that `Setup` installed, not `Analytics::Flush` by name, so a `Setup`
    // that left it empty would fail here.
    Global::services.flushAnalytics();
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "af_purchase af_currency=USD af_revenue=12.50 af_quantity=2 af_content_id=kx.keypack.1",
                            "af_purchase af_currency=USD af_revenue=3.00 af_quantity=1 af_content_id=kx.keypack.2",
                            "af_level_achieved af_level=1 af_score=612000",
                            "af_achievement_unlocked af_description=travel.500.metres",
                            "reward_video af_description=GetKey af_success=False",
                            "reward_video af_description=EarnCoinsVideo af_success=True",
                        }));
    // The raw text is searched instead of the parsed events, so the key would be found in any
    // field. The comparison above has already shown that the file holds the events, so the search
    // does not run on empty text.
    std::ifstream in(platform::Platform::DataFolder() / "attribution.jsonl");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("devkey1234567890abcdef"), std::string::npos) << "the key is never written";
}

// The text before the colon is the name of the thrown type, and " fatal" is added by `Hits` when
// the flag is set.
TEST_F(AnalyticsTest, ExceptionsAreReportedWithTheirTypeAndNeverThrow) {
    Analytics::LogException(std::runtime_error("replay footer missing"), false);
    Analytics::LogException(std::out_of_range("index"), true);
    Analytics::Flush();
    EXPECT_EQ(Hits(), (std::vector<std::string>{"exception std::runtime_error: replay footer missing",
                                                "exception std::out_of_range: index fatal"}));
}

TEST_F(AnalyticsTest, HapticTicksAreShortOrLong) {
    BriskoHaptic::Short();
    BriskoHaptic::Long();
    const auto entries = platform->vibration().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, platform::Vibration::Entry::Kind::Haptic);
    // The short tick is recorded as 1 and the long one as 0, in the order of the calls.
    EXPECT_EQ(entries[0].value, 1);
    EXPECT_EQ(entries[1].value, 0);
}

// A plain `TEST` is used because the `ServicesTest` fixture brings a platform with it. The calls
// have no expectations after them: the test passes when none of them throws or crashes.
TEST(AnalyticsWithoutPlatform, NothingIsSentAndNothingFails) {
    // With a platform still alive the calls below would take the normal path and prove nothing, so
    // the test stops here.
    ASSERT_FALSE(platform::Platform::Exists());
    Analytics::GameOver(10.0f, false, "city");
    Analytics::Flush();
    Analytics::LogException(std::runtime_error("x"), false);
    BriskoHaptic::Short();
}

}  // namespace
