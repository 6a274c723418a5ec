/*
 * Exercises the ad, analytics, attribution and game-services SDKs on a platform built over a fresh
 * folder. Calls are made from the test body and their callbacks record into locals or fixture
 * members. Before those records are compared, Settle waits for the platform thread to go idle and
 * steps two engine frames. Some tests replace the platform but keep the folder, which shows what
 * outlives a restart.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/AdSdk.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/GameServicesSdk.h"
#include "platform/PlatformTestSupport.h"

namespace platform {
namespace {

// Expects one JSON value per line; a malformed or blank line makes the parser throw and fails the
// test. A file that cannot be opened gives an empty list, which the callers' size checks catch.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

/// An ad SDK with every callback recording itself, and a show hook keeping the placeholder.
class AdSdkTest : public testing::PlatformTest {
protected:
    // Both ad kinds write to one log, so a single comparison checks the order across them.
    // "closed" and "showFailed" can come from either kind.
    AdSdkTest() : ads(platform->ads()) {
        AdSdk::RewardedCallbacks r;
        r.opened = [this] { log.push_back("opened"); };
        r.started = [this] { log.push_back("started"); };
        r.closed = [this] { log.push_back("closed"); };
        r.rewarded = [this](const std::string& placement, const AdSdk::Reward& reward) {
            log.push_back("rewarded " + placement + " " + reward.name + " " + std::to_string(reward.amount));
        };
        r.availabilityChanged = [this](bool available) { log.push_back(available ? "available" : "unavailable"); };
        r.showFailed = [this](const std::string&) { log.push_back("showFailed"); };
        ads.SetRewardedCallbacks(r);
        AdSdk::InterstitialCallbacks i;
        i.ready = [this] { log.push_back("ready"); };
        i.loadFailed = [this](const std::string&) { log.push_back("loadFailed"); };
        i.showSucceeded = [this] { log.push_back("showSucceeded"); };
        i.showFailed = [this](const std::string&) { log.push_back("showFailed"); };
        i.clicked = [this] { log.push_back("clicked"); };
        i.closed = [this] { log.push_back("closed"); };
        ads.SetInterstitialCallbacks(i);
        // Keeps the placeholder instead of drawing it, so the test plays the viewer and decides
        // when to watch, click or close.
        ads.SetShowHook([this](std::shared_ptr<AdSdk::Placeholder> ad) {
            log.push_back("shown");
            shown = std::move(ad);
        });
    }
    AdSdk& ads;
    std::vector<std::string> log;
    std::shared_ptr<AdSdk::Placeholder> shown;
};

TEST_F(AdSdkTest, ARewardedVideoWatchedToTheEndPaysThenCloses) {
    ads.Init("c9ab7e04");
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("GetKey");
    Settle();
    ASSERT_TRUE(shown);
    shown->Watch();
    shown->Close();  // a finished placeholder ignores it
    Settle();
    // The reward entry joins placement, reward name and amount. "closed" appears once, although
    // Close was called after Watch had already finished the ad.
    EXPECT_EQ(log, (std::vector<std::string>{"available", "opened", "started", "shown", "rewarded GetKey Key 1", "closed"}));
}

TEST_F(AdSdkTest, ARewardedVideoClosedEarlyPaysNothing) {
    ads.Init("c9ab7e04");
    ads.ShowRewardedVideo();  // the default placement
    Settle();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->placement(), "EarnCoinsVideo");
    shown->Close();
    Settle();
    // The same opening steps as for a watched video; the difference is that no "rewarded" entry
    // comes before "closed".
    EXPECT_EQ(log, (std::vector<std::string>{"available", "opened", "started", "shown", "closed"}));
}

TEST_F(AdSdkTest, AnInterstitialShownAndClosedFiresItsCallbacksInOrder) {
    ads.Init("c9ab7e04");
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.LoadInterstitial();
    Settle();
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    // Checked before Settle: showing uses up the loaded ad at once, not when its callbacks arrive.
    EXPECT_FALSE(ads.IsInterstitialReady());
    Settle();
    ASSERT_TRUE(shown);
    shown->Click();
    shown->Close();
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"available", "ready", "showSucceeded", "shown", "clicked", "closed"}));
}

TEST_F(AdSdkTest, FailuresAreReportedThroughCallbacks) {
    ads.Init("");  // no application key
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("GetKey");
    ads.LoadInterstitial();
    ads.ShowInterstitial();
    Settle();
    // One entry for each refused call, in call order: the rewarded show, the interstitial load,
    // the interstitial show. No hook ran, so there is no "shown".
    EXPECT_EQ(log, (std::vector<std::string>{"showFailed", "loadFailed", "showFailed"}));
    EXPECT_FALSE(shown);

    // Cleared so the second half is judged by itself: Init reports available, switching fill off
    // reports unavailable, and the load then fails.
    log.clear();
    ads.Init("c9ab7e04");
    ads.SetFill(false);
    ads.LoadInterstitial();
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"available", "unavailable", "loadFailed"}));
}

TEST_F(AdSdkTest, APlaceholderKeptAfterThePlatformIsGoneDoesNothing) {
    ads.Init("c9ab7e04");
    ads.ShowRewardedVideo("GetKey");
    Settle();
    ASSERT_TRUE(shown);
    // The test's shared pointer keeps the placeholder alive past the platform. Watching it now
    // must leave it unfinished, and the engine step below would run anything it had wrongly
    // queued.
    platform.reset();
    shown->Watch();
    EXPECT_FALSE(shown->finished());
    engine.Step(1.0 / 60.0);
}

TEST_F(AdSdkTest, PlacementRewardsComeFromTheConfiguration) {
    ads.Init("c9ab7e04");
    ASSERT_TRUE(ads.GetPlacementReward("EarnCoinsVideo"));
    EXPECT_EQ(ads.GetPlacementReward("EarnCoinsVideo")->name, "Coins");
    EXPECT_EQ(ads.GetPlacementReward("EarnCoinsVideo")->amount, 100);
    EXPECT_EQ(ads.GetPlacementReward("wheel_enhancemnet")->name, "Enhance");
    // An unknown placement gives an empty result, not a default reward.
    EXPECT_FALSE(ads.GetPlacementReward("NoSuchPlacement"));
}

using AnalyticsTest = testing::PlatformTest;

TEST_F(AnalyticsTest, EventsSurviveAFlushToDisk) {
    auto& analytics = platform->analytics();
    analytics.LogEvent("Game", "GameOver", "1200m", 0);
    analytics.LogException("std::runtime_error: lost", false);
    EXPECT_EQ(analytics.log().pending(), 2u);
    ASSERT_TRUE(analytics.Dispatch());
    EXPECT_EQ(analytics.log().pending(), 0u);
    analytics.LogSocial("Facebook", "Share", "");
    // The second dispatch must append: two events from the first and one from this make the three
    // lines read below.
    ASSERT_TRUE(analytics.Dispatch());

    const auto lines = ReadLines(analytics.log().file());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["category"], "Game");
    EXPECT_EQ(lines[0]["label"], "1200m");
    EXPECT_EQ(lines[1]["hit"], "exception");
    EXPECT_EQ(lines[2]["network"], "Facebook");
    EXPECT_EQ(analytics.log().file().parent_path(), Platform::DataFolder());
}

TEST_F(AnalyticsTest, AttributionKeepsTheOrderOfValuesAndNeverWritesTheKey) {
    auto& attribution = platform->attribution();
    attribution.SetDeveloperKey("Hq4tRw9nXe2LkVb7Mc5PsY");
    attribution.SetAppId("com.zorbi.skater");
    attribution.TrackEvent("Game", {{"GameOver", "1200m"}, {"Theme", "city"}});
    // "Global" is the object the fixture created with its recorder, so the reply ends up in
    // messages.
    attribution.LoadConversionData("Global");
    ASSERT_TRUE(attribution.Flush());
    Settle();

    std::ifstream in(attribution.log().file());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Hq4tRw9nXe2LkVb7Mc5PsY"), std::string::npos);
    // Matched as raw text because parsing into nlohmann::json sorts object keys and would lose the
    // order in which the values were written.
    EXPECT_NE(text.find(R"("values":{"GameOver":"1200m","Theme":"city"})"), std::string::npos) << text;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "onConversionDataReceived");
}

TEST_F(AnalyticsTest, AFullQueueDropsTheOldestEvents) {
    EventLog log(dir / "small.jsonl", 2);
    // With room for two, queuing 0, 1 and 2 pushes out 0, so the file starts at 1 and one event
    // counts as dropped.
    for (int i = 0; i < 3; ++i) log.Queue({{"n", i}});
    EXPECT_EQ(log.dropped(), 1u);
    ASSERT_TRUE(log.Flush());
    const auto lines = ReadLines(log.file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["n"], 1);
}

class GameServicesTest : public testing::PlatformTest {
protected:
    // Fetched anew on each call because tests replace the platform, which would leave a stored
    // reference stale.
    GameServicesSdk& services() { return platform->gameServices(); }
    bool SignIn(bool interactive) {
        // Optional, to tell a callback that never ran from one that answered false. It is captured
        // by reference, so Settle has to run before this function returns.
        std::optional<bool> answer;
        services().Activate();
        if (interactive) services().Authenticate([&](bool ok) { answer = ok; });
        else services().AuthenticateSilently([&](bool ok) { answer = ok; });
        Settle();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(false);
    }
};

TEST_F(GameServicesTest, SilentSignInSucceedsOnlyAfterAnEarlierSignIn) {
    EXPECT_FALSE(SignIn(false));
    EXPECT_TRUE(SignIn(true));
    // The old platform is destroyed before the next is built, so the two never use the folder
    // together. The folder itself stays, which lets the silent sign-in below succeed.
    platform.reset();
    platform = std::make_unique<Platform>();
    EXPECT_TRUE(SignIn(false));
    services().SignOut();
    EXPECT_FALSE(services().signedIn());
    // After this the interactive result follows the hook, so a refusal there makes SignIn return
    // false.
    services().SetSignInHook([](std::function<void(bool)> answer) { answer(false); });
    EXPECT_FALSE(SignIn(true));
}

TEST_F(GameServicesTest, ScoresAndAchievementsAreKeptInALocalFile) {
    std::vector<bool> reports;
    services().ReportScore("CgkI_distance", 1000, [&](bool ok) { reports.push_back(ok); });  // nobody signed in
    ASSERT_TRUE(SignIn(true));
    services().ReportScore("CgkI_distance", 5000, [&](bool ok) { reports.push_back(ok); });
    services().ReportScore("CgkI_distance", 3000, [&](bool ok) { reports.push_back(ok); });
    services().ReportProgress("CgkI_travel500", 60.0);
    services().ReportProgress("CgkI_travel500", 40.0);  // never lowered
    Settle();
    // The first report is refused because nobody was signed in. The 3000 is accepted although it
    // is below 5000; it just does not replace the best score, as the checks after the restart
    // show.
    EXPECT_EQ(reports, (std::vector<bool>{false, true, true}));

    platform.reset();
    platform = std::make_unique<Platform>();
    ASSERT_TRUE(SignIn(false));
    EXPECT_EQ(services().best("CgkI_distance"), 5000);
    std::vector<GameServicesSdk::Achievement> achievements;
    services().LoadAchievements([&](std::vector<GameServicesSdk::Achievement> list) { achievements = std::move(list); });
    std::optional<std::vector<GameServicesSdk::Score>> scores;
    services().LoadScores("CgkI_distance", 10, false, GameServicesSdk::TimeSpan::AllTime,
                          [&](std::optional<std::vector<GameServicesSdk::Score>> rows) { scores = std::move(rows); });
    Settle();
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_DOUBLE_EQ(achievements[0].percentCompleted, 60.0);
    // The optional must be filled before its rows are read. Both accepted scores collapse into a
    // single row holding the best, 5000 at rank 1.
    ASSERT_TRUE(scores && scores->size() == 1);
    EXPECT_EQ((*scores)[0].value, 5000);
    EXPECT_EQ((*scores)[0].rank, 1);
}

TEST_F(GameServicesTest, TheLeaderboardClosesNotAuthorisedWhenSignedOut) {
    std::vector<int> statuses;
    services().ShowLeaderboard("CgkI_distance", [&](int status) { statuses.push_back(status); });
    ASSERT_TRUE(SignIn(true));
    services().ShowLeaderboard("CgkI_distance", [&](int status) { statuses.push_back(status); });
    Settle();
    // The first status belongs to the call made while signed out. SignIn settles before the second
    // call, which fixes the order of the two.
    EXPECT_EQ(statuses, (std::vector<int>{GameServicesSdk::kStatusNotAuthorized, GameServicesSdk::kStatusOk}));
}

}  // namespace
}  // namespace platform
