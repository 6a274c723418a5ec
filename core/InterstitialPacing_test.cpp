// When a restart shows an interstitial: games counted down, four minutes of foreground time,
// the rewarded-video delay and ads removed, against a clock the test moves.

#include <chrono>
#include <vector>

#include "core/StartupTestSupport.h"

namespace {

using namespace std::chrono_literals;
using startup_testing::StartupTest;

class InterstitialPacing : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The rule reads the time through this function, so a test moves time by adding to `now`
        // instead of waiting.
        GameManager::utcNow = [this] { return now; };
        GameData::Load();
    }
    /// A restart after `playedFor` of foreground time; true when it showed an interstitial,
    /// which the player then closes.
    bool RestartAfter(GameManager::Clock::duration playedFor) {
        now += playedFor;
        // An ad is made ready before each restart, so a false result comes from the pacing and not
        // from having nothing to show.
        InterstitialAd::LoadAd();
        InterstitialAd::OnLoaded();
        const bool shown = GameManager::ApplyInterstitialRule();
        EXPECT_EQ(shown, InterstitialAd::isShowing());
        InterstitialAd::OnClosed();
        EXPECT_TRUE(InterstitialAd::IsClosed());
        return shown;
    }

    // Begins well away from a default-constructed time point.
    GameManager::Clock::time_point now = GameManager::Clock::time_point{} + 1000h;
};

TEST_F(InterstitialPacing, ThreeGamesOrFourMinutes) {
    // `restarts` holds the time played before each restart and `shown` the expected answer for the
    // same position, so both lists have the same length.
    struct Case {
        const char* what;
        int gamesUntilAd;
        std::vector<std::chrono::seconds> restarts;
        std::vector<bool> shown;
    };
    // A restart takes one off the counter and is due at zero or below, or once 240 seconds have
    // added up. From 3 the steps are 2, 1, 0, so the third shows; 100 + 100 + 40 seconds reaches
    // 240 while the counter is still at 2.
    const Case cases[] = {
        {"the first restart of a process is due", 0, {10s}, {true}},
        {"after a new profile: the third restart", 3, {10s, 10s, 10s, 10s}, {false, false, true, false}},
        {"after an ad: 3, 2, 1, 0 at the third", 0, {10s, 10s, 10s, 10s}, {true, false, false, true}},
        {"four minutes of play come first", 5, {100s, 100s, 40s}, {false, false, true}},
        {"just under four minutes", 3, {239s}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These values are static and would carry over from the case before, so each case sets all
        // three.
        GameManager::gamesUntilAd = c.gamesUntilAd;
        GameManager::timeSinceAd = {};
        GameManager::lastAdTime = now;
        std::vector<bool> shown;
        for (auto played : c.restarts) shown.push_back(RestartAfter(played));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(InterstitialPacing, RewardedVideoDelaysOneRestart) {
    // The counter would reach 0 at the first restart, so only the delay can hold that ad back. The
    // restart uses the delay up, and the next one shows.
    GameManager::gamesUntilAd = 1;
    GameManager::lastAdTime = now;
    GameManager::DelayInterstitialAd();
    EXPECT_FALSE(RestartAfter(10s)) << "right after a rewarded video";
    EXPECT_FALSE(GameManager::delayInterstitial);
    EXPECT_TRUE(RestartAfter(10s)) << "the following restart may show one";
}

TEST_F(InterstitialPacing, AdsRemovedNeverShowButStillCount) {
    GameData::adsRemoved = true;
    // Both conditions are met, by the count and by ten minutes played, so only the removed ads
    // keep it from showing.
    GameManager::gamesUntilAd = 1;
    GameManager::lastAdTime = now;
    EXPECT_FALSE(RestartAfter(10min));
    EXPECT_EQ(GameManager::gamesUntilAd, 0);
    EXPECT_FALSE(RestartAfter(10s));
    EXPECT_EQ(GameManager::gamesUntilAd, -1);
    GameData::adsRemoved = false;
}

TEST_F(InterstitialPacing, NothingLoadedKeepsTheCounters) {
    GameManager::gamesUntilAd = 1;
    GameManager::lastAdTime = now;
    now += 5min;
    // Called directly, because RestartAfter would load an ad. The count of 0 and the five minutes
    // are kept, not reset as after a shown ad.
    EXPECT_FALSE(GameManager::ApplyInterstitialRule());
    EXPECT_EQ(GameManager::gamesUntilAd, 0);
    EXPECT_EQ(GameManager::timeSinceAd, 5min) << "the next restart tries again";
}

TEST_F(InterstitialPacing, BackgroundTimeDoesNotCount) {
    GameManager::gamesUntilAd = 3;
    GameManager::lastAdTime = now;
    // The component has to exist to receive the pause messages. One minute before the pause and
    // two after it make three; the 30 between are left out, and 61 seconds more pass the four
    // minutes. The counter is still at 1 then, so time alone decides.
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    now += 1min;
    engine.SendApplicationPause(true);
    now += 30min;
    engine.SendApplicationPause(false);
    EXPECT_FALSE(RestartAfter(2min)) << "3 minutes in the foreground";
    EXPECT_TRUE(RestartAfter(61s));
}

} // namespace
