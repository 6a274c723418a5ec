// Sign-in, the id map, achievements and the leaderboard against the platform's game-services
// stand-in and its file.

#include <gtest/gtest.h>

#include "platform/GameServicesSdk.h"
#include "services/Leaderboards.h"
#include "services/ServicesTestSupport.h"

namespace {

using services_testing::ServicesTest;

// Ids follow the order of the entries: travel.500.metres is 0, complete.25.runs is 1 and
// no.platform.id is 2. The last one's gpgsID is a number, which has to read as no id.
constexpr const char* kMap = R"({
    "achievements": {
        "travel.500.metres": {"gcID": "gc.500", "gpgsID": "ach-500"},
        "complete.25.runs": {"gcID": "gc.runs", "gpgsID": "ach-runs"},
        "no.platform.id": {"gcID": "gc.none", "gpgsID": 7}
    },
    "leaderboards": {"zorbileaderboard": {"gcID": "gc.lb", "gpgsID": "lb-distance"}}
})";

// Swaps in kMap, clears the achievements and records each SignedInEvent value in signIns, in
// order. It does not create the manager, so a test can first put the platform into the state it
// needs.
class GameServicesTest : public ServicesTest {
protected:
    GameServicesTest() {
        GameCenter_GPGSConfig::Reset(GameCenter_GPGSConfig::FromJson(kMap));
        Achievements::Clear();
        // The handler captures the fixture, so the subscription must not outlive the test.
        GameCenter_GPGSManager::SignedInEvent.Add([this](bool signedIn) { signIns.push_back(signedIn); });
    }
    /// A player who signed in on an earlier launch: the silent sign-in succeeds.
    void SignedInBefore() {
        // Call this before Create, because Awake starts the silent sign-in at once. It talks to
        // the sdk directly and not through the manager, so signIns gets no entry from it.
        platform->gameServices().Activate();
        platform->gameServices().Authenticate({});
    }
    // A missing or malformed file makes parse throw, which fails the calling test.
    [[nodiscard]] nlohmann::json SdkFile() const {
        std::ifstream in(platform::Platform::DataFolder() / "gameservices.json");
        return nlohmann::json::parse(in);
    }
    std::vector<bool> signIns;
};

TEST_F(GameServicesTest, TheIdMapCountsEachSectionFromZeroInDocumentOrder) {
    const auto& map = GameCenter_GPGSConfig::instance();
    ASSERT_EQ(map.achievements.size(), 3u);
    EXPECT_EQ(map.achievements[0].first, "travel.500.metres");
    EXPECT_EQ(map.FindAchievement("complete.25.runs")->id, 1);
    EXPECT_EQ(map.FindAchievement("complete.25.runs")->gamecenterID, "gc.runs");
    EXPECT_EQ(map.FindAchievement("no.platform.id")->id, 2);
    EXPECT_FALSE(map.FindAchievement("no.platform.id")->gpgsID.has_value()) << "a value that is no text is no id";
    // Leaderboards are numbered apart from achievements, so the only board gets 0 although an
    // achievement has 0 too.
    EXPECT_EQ(map.FindLeaderboard("zorbileaderboard")->id, 0);
    EXPECT_EQ(Achievements::GetAchievementFromGCID("gc.runs"), map.FindAchievement("complete.25.runs"));
    EXPECT_EQ(Achievements::GetAchievementFromGPGSID("nope"), nullptr);

    // The game's own map under content/ holds every key the game reports.
    GameCenter_GPGSConfig::Reset();
    for (const char* key : {"travel.500.metres", "travel.1000.metres", "complete.25.runs", "complete.50.runs",
                            "complete.30.tricks"})
        EXPECT_TRUE(Achievements::IdIsValid(key)) << key;
    EXPECT_NE(GameCenter_GPGSConfig::instance().FindLeaderboard("zorbileaderboard"), nullptr);
}

TEST_F(GameServicesTest, APlayerSignedInBeforeIsSignedInSilentlyAndMirrored) {
    SignedInBefore();
    // The platform counts in percent: 40.0 reported here comes back as the fraction 0.4 once the
    // manager has refreshed the achievements.
    platform->gameServices().ReportProgress("ach-runs", 40.0);
    Settle();
    GameCenter_GPGSManager::Create();
    EXPECT_TRUE(platform->gameServices().activated());
    // The silent sign-in answers through a callback, so the flag is still false straight after
    // Create and turns true during Settle.
    EXPECT_FALSE(GameCenter_GPGSManager::UserSignInComplete());
    Settle(3);
    EXPECT_EQ(signIns, std::vector<bool>{true});
    EXPECT_TRUE(GameCenter_GPGSManager::UserSignInComplete());
    EXPECT_FALSE(GameCenter_GPGSManager::SignInPending());
    EXPECT_TRUE(GameCenter_GPGSManager::UserSignedIn());
    EXPECT_FLOAT_EQ(Achievements::GetProgress("complete.25.runs"), 0.4f) << "refreshed from the platform";
    EXPECT_FALSE(Achievements::IsDirty(1)) << "the mirrored state is not reported back";
}

TEST_F(GameServicesTest, APlayerNotSignedInWaitsForPermissionOrTheButton) {
    GameCenter_GPGSManager::Create();
    Settle(3);
    // The dialog is not allowed yet, so the failed silent attempt raises false once, counts as
    // complete and leaves the sign-in pending.
    EXPECT_EQ(signIns, std::vector<bool>{false});
    EXPECT_TRUE(GameCenter_GPGSManager::UserSignInComplete());
    EXPECT_TRUE(GameCenter_GPGSManager::SignInPending());
    EXPECT_FALSE(GameCenter_GPGSManager::UserSignedIn());

    // The sign-in interface answers later; meanwhile the attempt is not complete.
    std::function<void(bool)> answer;
    // The hook keeps the callback instead of answering it, which lets the checks below look at the
    // state between the start of the attempt and its answer.
    platform->gameServices().SetSignInHook([&](std::function<void(bool)> a) { answer = std::move(a); });
    // A sign-in is pending, so allowing the dialog runs SignIn, which clears both flags before it
    // asks the platform.
    GameCenter_GPGSManager::SetSignInDialogAllowed(true);
    EXPECT_FALSE(GameCenter_GPGSManager::SignInPending());
    EXPECT_FALSE(GameCenter_GPGSManager::UserSignInComplete());
    ASSERT_TRUE(answer);
    answer(true);
    Settle(3);
    EXPECT_EQ(signIns, (std::vector<bool>{false, true}));
    EXPECT_TRUE(GameCenter_GPGSManager::UserSignInComplete());

    GameCenter_GPGSManager::SignOut();
    // SignOut raises the event within the call, so the third entry is there without a Settle.
    EXPECT_EQ(signIns, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(GameCenter_GPGSManager::UserSignedIn());
    EXPECT_TRUE(GameCenter_GPGSManager::UserSignInComplete()) << "signing out keeps the flag";
}

TEST_F(GameServicesTest, ProgressIsRaisedReportedAndLoweredAsSet) {
    // The dirty mark follows the latest set: 0 to 0.4 and 0.4 to 0.6 are raises and mark it, while
    // the repeated 0.6 and the drop to 0.2 leave it unmarked, even though 0.2 is stored.
    Achievements::SetProgress("travel.500.metres", 0.4f);
    EXPECT_TRUE(Achievements::IsDirty(0));
    Achievements::SetProgress("travel.500.metres", 0.6f);
    EXPECT_TRUE(Achievements::IsDirty(0));
    Achievements::SetProgress("travel.500.metres", 0.6f);
    EXPECT_FALSE(Achievements::IsDirty(0)) << "no raise";
    Achievements::SetProgress("travel.500.metres", 0.2f);
    EXPECT_FALSE(Achievements::IsDirty(0));
    EXPECT_FLOAT_EQ(Achievements::GetProgress("travel.500.metres"), 0.2f);

    // Progress is divided by the target and capped at 1: 30 of 25 would be 1.2 but reads 1.0.
    // After that, 10 of 25 lowers it to 0.4.
    Achievements::SetProgress("complete.25.runs", 30, 25);
    EXPECT_FLOAT_EQ(Achievements::GetProgress("complete.25.runs"), 1.0f);
    Achievements::SetProgress("complete.25.runs", 10, 25);
    EXPECT_FLOAT_EQ(Achievements::GetProgress("complete.25.runs"), 0.4f);
    // A key outside the map is ignored, so it still reads 0 after being set complete.
    Achievements::SetProgress("unknown.key", true);
    EXPECT_FLOAT_EQ(Achievements::GetProgress("unknown.key"), 0.0f);
}

TEST_F(GameServicesTest, AnUnlockedAchievementAndAReportedScoreReachTheSdkFile) {
    SignedInBefore();
    GameCenter_GPGSManager::Create();
    Settle(3);
    ASSERT_TRUE(GameCenter_GPGSManager::UserSignedIn());
    // 12.3456 seconds are 12345.6 milliseconds; the fraction is cut off rather than rounded, which
    // gives 12345.
    Leaderboards::ReportTime("zorbileaderboard", 12.3456f, false);
    Settle(3);
    EXPECT_EQ(platform->gameServices().best("lb-distance"), 12345) << "seconds as whole milliseconds";

    // The profile's game-over step, through the entries the manager filled.
    GameData::travelledDistance = 612.0f;
    // With 612 metres the 500 metre achievement is full, and 5 of 25 runs make 0.2.
    GameData::current->runCount = 5;
    GameData::ApplyAchievements();
    std::vector<bool> reported;
    Leaderboards::ReportScore("zorbileaderboard", 612000, true, [&](bool ok) { reported.push_back(ok); });
    Leaderboards::ReportScore("not.a.board", 1, false, [&](bool ok) { reported.push_back(ok); });
    Settle(3);

    EXPECT_EQ(reported, std::vector<bool>{true}) << "an unknown key never calls back";
    const auto file = SdkFile();
    EXPECT_DOUBLE_EQ(file["achievements"]["ach-500"].get<double>(), 100.0);
    // The fraction is held in single precision, so the expected percentage is worked out in float
    // and only then widened.
    EXPECT_DOUBLE_EQ(file["achievements"]["ach-runs"].get<double>(), static_cast<double>(0.2f * 100.0f));
    // This score replaces the 12345 that ReportTime left on the same board.
    EXPECT_EQ(file["leaderboards"]["lb-distance"].get<int64_t>(), 612000);
    EXPECT_EQ(platform->gameServices().defaultLeaderboard(), "lb-distance");
}

TEST_F(GameServicesTest, ScoresComeBackOnTheMainThreadWithNames) {
    SignedInBefore();
    GameCenter_GPGSManager::Create();
    Settle(3);
    Leaderboards::ReportScore("zorbileaderboard", 777, false);
    Settle(3);
    std::optional<std::vector<LeaderboardScore>> rows;
    bool called = false;
    // GetScores takes the platform's id, lb-distance, while ReportScore above takes the game's
    // key. The callback writes to locals by reference, so it has to arrive before the test
    // returns.
    Leaderboards::GetScores("lb-distance", false, GKLeaderboardTimeScope::AllTime, 0, 10, [&](auto r) {
        called = true;
        rows = std::move(r);
    });
    Settle(4);
    ASSERT_TRUE(called);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].value, 777);
    EXPECT_EQ((*rows)[0].player.id, platform::GameServicesSdk::localPlayerId());
    EXPECT_EQ((*rows)[0].player.displayName, "Player");

    // An empty optional is itself an answer, so this separate flag is what proves that the second
    // callback ran; rows still holds the first result until then.
    called = false;
    // An unknown board does call back, with no rows, unlike ReportScore with an unknown key.
    Leaderboards::GetScores("no-such-board", false, GKLeaderboardTimeScope::Today, 0, 10, [&](auto r) {
        called = true;
        rows = std::move(r);
    });
    Settle(4);
    ASSERT_TRUE(called);
    EXPECT_FALSE(rows.has_value());
}

TEST_F(GameServicesTest, TheLeaderboardOpensOnlyForASignedInPlayer) {
    Leaderboards::Show("zorbileaderboard");  // nobody signed in: nothing
    SignedInBefore();
    GameCenter_GPGSManager::Create();
    Settle(3);
    Leaderboards::Show("zorbileaderboard");
    Settle(3);
    EXPECT_TRUE(GameCenter_GPGSManager::UserSignedIn()) << "a normal close changes nothing";
    // Emptied so that the last check covers only what follows. The sign-out goes to the sdk and
    // bypasses the manager, so it raises no event.
    signIns.clear();
    platform->gameServices().SignOut();
    Leaderboards::Show("zorbileaderboard");
    EXPECT_TRUE(signIns.empty()) << "not shown to a signed-out player";
}

}  // namespace
