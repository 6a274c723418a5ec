// Rewarded videos and interstitials against the platform's ad SDK stand-in: a video watched,
// closed early, never opened; interstitials loaded, shown, closed, failed, and the run
// controller's pacing showing one.

#include "core/GameManager.h"
#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "platform/AdSdk.h"
#include "platform/Platform.h"
#include "store/SkaterAdUnits.h"
#include "store/StoreTestSupport.h"

namespace {

using store_testing::StoreTest;
using Placeholder = platform::AdSdk::Placeholder;

// Each test gets a fresh platform and a Global object with the mediation component, and starts
// once a video is ready. The ads the SDK opens land in shown, where a test watches or closes them
// by hand; the video callbacks land in calls in the order they ran.
class AdsTest : public StoreTest {
protected:
    AdsTest() {
        phone->ads().SetShowHook([this](std::shared_ptr<Placeholder> ad) { shown.push_back(std::move(ad)); });
        auto* global = engine::GameObject::Create("Global");
        global->AddComponent<Global>();
        // The key has to be there before the wait below: without it no video counts as available.
        AdMediation::mediationAppKey = "c9ab7e04";
        global->AddComponent<AdMediation>();
        StepUntil([] { return AdMediation::IsRewardedVideoAvailable(); });
    }
    ~AdsTest() override {
        GameManager::gamesUntilAd = 0;
        GameManager::timeSinceAd = {};
        GameManager::lastAdTime = {};
        GameManager::delayInterstitial = false;
        // The show hook holds this and writes to shown. Members die in reverse order, shown before
        // phone, so the platform is dropped here while the vectors still exist.
        phone.reset();
    }

    /// Shows a video for `placement`, recording both callbacks in order.
    void ShowVideo(const std::optional<std::string>& placement) {
        AdMediation::ShowRewardedVideo(
            [this](const std::string& name, std::int32_t amount) { calls.push_back(name + " " + std::to_string(amount)); },
            [this] { calls.push_back("closed"); }, placement, SkaterAdUnits::COIN_AD_REWARD_NAME,
            SkaterAdUnits::COIN_AD_REWARD_COUNT);
        Step(2);
    }
    /// Steps `seconds` of real time in frames of a tenth of a second.
    void Wait(double seconds) { Step(static_cast<int>(seconds * 10 + 0.5), 0.1); }

    std::unique_ptr<platform::Platform> phone = std::make_unique<platform::Platform>();
    std::vector<std::shared_ptr<Placeholder>> shown;
    std::vector<std::string> calls;
};

TEST_F(AdsTest, AWatchedVideoPaysItsPlacementsReward) {
    ASSERT_TRUE(AdMediation::IsRewardedVideoAvailable());
    EXPECT_TRUE(phone->ads().integrationValidated());
    EXPECT_EQ(AdMediation::GetRewardAmount(SkaterAdUnits::KEYS_AD_PLACEMENT_NAME, 1), 1);
    // The 5 is not a fallback: an unknown placement pays 0.
    EXPECT_EQ(AdMediation::GetRewardAmount("NoSuchPlacement", 5), 0);

    ShowVideo(std::nullopt);  // the SDK's default placement
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->placement(), SkaterAdUnits::COIN_AD_PLACEMENT_NAME);
    EXPECT_FALSE(AdMediation::bShouldTimeOut) << "the video opened";
    shown[0]->Watch();
    Step(2);
    // ShowVideo joins name and amount with a space, giving Coins 100, while the report below runs
    // them together after its prefix, giving SkaterRewardCoins100.
    EXPECT_EQ(calls, (std::vector<std::string>{"Coins 100", "closed"}));
    // Ten seconds outlast both the time-out and the grace period, so a second delivery would show
    // up in calls.
    Wait(10);
    EXPECT_EQ(calls.size(), 2u) << "no time-out and no grace delivery after a reward";
    EXPECT_EQ(reports, std::vector<std::string>{"Ad rewardVideo SkaterRewardCoins100"});
}

TEST_F(AdsTest, AVideoClosedEarlyPaysNothingAfterTheGrace) {
    ShowVideo(std::string(SkaterAdUnits::KEYS_AD_PLACEMENT_NAME));
    ASSERT_EQ(shown.size(), 1u);
    shown[0]->Close();
    Step(2);
    // The close is passed on without delay; the result is still held back for the grace period.
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    Wait(1.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "NoReward 0"}));
    EXPECT_EQ(reports, std::vector<std::string>{"Ad rewardVideo SkaterNoReward"});
}

TEST_F(AdsTest, AVideoThatNeverOpensTimesOut) {
    // With no fill the show request opens nothing, so the time-out stays armed.
    phone->ads().SetFill(false);
    Step(2);
    EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
    ShowVideo(std::string(SkaterAdUnits::COIN_AD_PLACEMENT_NAME));
    // The limit falls between the two waits: nothing after 75 frames, both callbacks within the
    // next 10.
    Wait(7.5);
    EXPECT_TRUE(calls.empty());
    Wait(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "NoReward 0"})) << "closed first, then no reward";
    EXPECT_FALSE(AdMediation::bShouldTimeOut);
}

TEST_F(AdsTest, NoKeyNoVideos) {
    // The fixture has already seen a video become available, so the key alone makes the
    // difference.
    AdMediation::mediationAppKey.clear();
    EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
}

TEST_F(AdsTest, InterstitialsLoadShowCloseAndReload) {
    InterstitialAd::LoadAd();
    // This refused show still adds a report, the first of the three entries NotShown, Shown,
    // NotShown checked below.
    EXPECT_FALSE(InterstitialAd::ShowAd()) << "nothing loaded yet";
    Step(2);
    ASSERT_TRUE(InterstitialAd::IsLoaded());

    ASSERT_TRUE(InterstitialAd::ShowAd());
    EXPECT_FALSE(InterstitialAd::ShowAd()) << "one is on screen";
    InterstitialAd::LoadAd();  // only marks the reload
    Step(2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(InterstitialAd::IsClosed());
    shown[0]->Close();
    Step(2);
    EXPECT_TRUE(InterstitialAd::IsClosed());
    EXPECT_FALSE(InterstitialAd::isShowing());
    Step(2);
    EXPECT_TRUE(InterstitialAd::IsLoaded()) << "the next one is loaded after the close";
    EXPECT_EQ(reports, (std::vector<std::string>{"Ad Interstitial NotShown", "Ad Interstitial Shown",
                                                 "Ad Interstitial NotShown"}));

    // A failed load is reported as such; the next load clears it and tries again.
    ASSERT_TRUE(InterstitialAd::ShowAd());
    Step(2);
    // The fill goes off before the close because closing leads to the next load, which has to fail
    // here.
    phone->ads().SetFill(false);
    shown[1]->Close();
    Step(4);
    EXPECT_TRUE(InterstitialAd::IsClosed());
    Step(2);
    EXPECT_TRUE(InterstitialAd::failed());
    EXPECT_FALSE(InterstitialAd::ShowAd());
    EXPECT_EQ(reports.back(), "Ad Interstitial FailedToLoad");
    EXPECT_TRUE(InterstitialAd::IsClosed()) << "a failure signalled with nothing on screen";
}

TEST_F(AdsTest, TheRunControllersPacingShowsOneThroughTheSdk) {
    InterstitialAd::LoadAd();
    Step(2);
    GameManager::gamesUntilAd = 2;
    // With the last ad stamped as now, hardly any time has passed, so the count of 2 decides: the
    // first call falls short and the second shows.
    GameManager::lastAdTime = GameManager::utcNow();
    EXPECT_FALSE(GameManager::ApplyInterstitialRule()) << "not due yet";
    EXPECT_TRUE(GameManager::ApplyInterstitialRule()) << "the games have passed";
    EXPECT_EQ(GameManager::gamesUntilAd, 3) << "a shown interstitial resets the count";
    Step(2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->kind(), Placeholder::Kind::Interstitial);
    EXPECT_FALSE(InterstitialAd::IsClosed());
    shown[0]->Close();
    Step(2);
    EXPECT_TRUE(InterstitialAd::IsClosed());
}

}  // namespace
