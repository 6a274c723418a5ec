// The two paid second chances: the revive after a crash and the head start before a restart.

#include <algorithm>
#include <set>

#include "engine/core/Instantiate.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "platform/Platform.h"
#include "screens/HeadStartDialog.h"
#include "screens/ReviveScreen.h"
#include "screens/ScreensTestSupport.h"

namespace {

using screens_testing::State;

class PaidOffers : public screens_testing::LevelTest {
protected:
    // Shifts the mission keys by the difference, whatever the other sources hold: with a total of
    // 5 and 2 wanted, it adds -3.
    void SetKeys(int keys) { GameData::current->keysByMission += keys - GameData::GetTotalKeyCount(); }
    /// A run that reached its revive offer, with `keys` to pay with.
    void ReachRevive(int keys) {
        Play();
        // A fatal assertion inside a helper returns only from that helper, so every caller has to
        // check for it and stop by itself.
        if (HasFatalFailure()) return;
        // No revive is offered on the start section, so the flag is cleared before the crash.
        Skater::Instance->isOnStartSection = false;
        SetKeys(keys);
        Crash(300);
        ASSERT_TRUE(WaitFor(State::Revive, 10));
        // Entering the state and showing the dialog are separate moments; answering before the
        // dialog shows would be too early.
        ASSERT_TRUE(StepUntil([this] { return revive()->isShowing(); }, 200));
    }
    [[nodiscard]] ReviveScreen* revive() const { return manager->screens->Get<ReviveScreen>(); }
};

// Each limit is tested at its exact value and just above it. With a best of 1000 the run must pass
// 750, so 751 is enough and 750 is not; with a best of 4000 it must pass 2000.
TEST_F(PaidOffers, ReviveEligibilityUsesStrictDistanceLimits) {
    Play();
    if (HasFatalFailure()) return;
    struct Case {
        float best, distance;
        int keys;
        bool onStart;
        int revives;
        bool eligible;
    };
    // The last three rows fail for one reason each: no key, still on the start section, already
    // revived once. The keyless row is refused here, while the video test below reaches the offer
    // without keys once the ads have started.
    const Case cases[] = {
        {1000, 751, 1, false, 0, true},   {1000, 750, 1, false, 0, false}, {4000, 2000, 1, false, 0, false},
        {4000, 2000.1f, 1, false, 0, true}, {0, 0.5f, 1, false, 0, true},  {0, 300, 0, false, 0, false},
        {0, 300, 1, true, 0, false},      {0, 300, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.best << " best, " << c.distance << " m");
        GameData::current->travelledDistanceMax = c.best;
        GameData::travelledDistance = c.distance;
        // Set anew for each row, as are the other inputs, so no row depends on the one before it.
        SetKeys(c.keys);
        Skater::Instance->isOnStartSection = c.onStart;
        manager->reviveCount = c.revives;
        EXPECT_EQ(ReviveScreen::IsReviveEligible(), c.eligible);
    }
}

TEST_F(PaidOffers, ReviveWithAKeyPlaysOnAndSpendsIt) {
    ReachRevive(2);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(revive()->useKeyOffer->activeSelf());
    EXPECT_FALSE(revive()->watchAdOffer->activeSelf());
    // Result 1 accepts the offer: of the two keys one is spent, and it is also counted as spent on
    // revives.
    revive()->ResolveDialog(1);
    ASSERT_TRUE(WaitFor(State::Play, 5));
    EXPECT_EQ(GameData::GetTotalKeyCount(), 1);
    EXPECT_EQ(GameData::current->keysSpentRevives, 1);
}

TEST_F(PaidOffers, VideoRewardIsCappedAndAFailedVideoEndsTheRun) {
    platform::Platform phone;
    // Started before the crash, since with no keys the video is the only way to get an offer.
    AdMediation::StartSdk();
    ASSERT_TRUE(AdMediation::IsRewardedVideoAvailable());
    ReachRevive(0);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(revive()->useKeyOffer->activeSelf());
    EXPECT_TRUE(revive()->watchAdOffer->activeSelf()) << "one of the two offers is always on view";
    // The video reports 500 keys but only 100 are credited; the revive then takes one, which
    // leaves 99.
    revive()->OnAdShowResult("Key", 500);
    ASSERT_TRUE(WaitFor(State::Play, 5));
    EXPECT_EQ(GameData::current->keysByAd, 100);
    EXPECT_EQ(GameData::GetTotalKeyCount(), 99) << "the video's key is spent at once";
    EXPECT_TRUE(GameManager::delayInterstitial);

    // The second crash of a run has no offer; a video that pays nothing ends a run at once.
    manager->reviveCount = 0;
    Skater::Instance->rider->skaterAtRest = false;
    Crash(600);
    ASSERT_TRUE(WaitFor(State::Revive, 10));
    revive()->OnAdShowResult("NoReward", 0);
    EXPECT_TRUE(WaitFor(State::GameOver, 3));
    // The failed video neither adds a key nor spends one of the 99 in hand.
    EXPECT_EQ(GameData::GetTotalKeyCount(), 99);
}

class HeadStart : public screens_testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The order of offers and the position in it are static and outlive the fixture; without
        // this reset a test would go on in the cycle of the previous one.
        HeadStartDialog::indices.clear();
        HeadStartDialog::headStartIndex = 0;
        auto original = engine::Resources::LoadTemplate("Zorbi/Level/HeadStartDialog");
        ASSERT_NE(original, nullptr);
        dialog = engine::Instantiate(*original)->GetComponent<HeadStartDialog>();
        ASSERT_NE(dialog, nullptr);
    }
    /// Shows the dialog; `closes` counts its close callback.
    std::string Offer() {
        dialog->Show([this] { ++closes; });
        // Read after Show, which has by then chosen the option on offer.
        return dialog->headStart.ID;
    }
    HeadStartDialog* dialog = nullptr;
    int closes = 0;
};

TEST_F(HeadStart, EachCycleOffersEveryOptionOnce) {
    // One key lasts for all the offers, because each is answered with 0 and so costs nothing.
    GameData::current->keysByMission = 1;
    // The second cycle shows that the offers start over after the last option.
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::set<std::string> offered;
        for (std::size_t i = 0; i < dialog->headStarts.size(); ++i) {
            offered.insert(Offer());
            dialog->ResolveDialog(0);
        }
        // The set drops duplicates, so an option offered twice in a cycle would leave it smaller
        // than the list.
        EXPECT_EQ(offered.size(), dialog->headStarts.size()) << "cycle " << cycle;
        EXPECT_EQ(HeadStartDialog::headStartIndex, 0);
    }
}

TEST_F(HeadStart, AnswersStoreTheHeadStartOnlyWhenPaid) {
    GameData::current->keysByMission = 1;
    Offer();
    // A refusal still closes the dialog and runs the callback, but keeps the key and stores
    // nothing.
    dialog->ResolveDialog(0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_EQ(GameData::GetTotalKeyCount(), 1);
    EXPECT_FALSE(engine::Prefs::HasKey(HeadStartDialog::PREF_HEAD_START));

    // Kept before answering, to compare with the stored value: the next offer is a different
    // option.
    const std::string bought = Offer();
    dialog->ResolveDialog(1);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(GameData::GetTotalKeyCount(), 0);
    EXPECT_EQ(engine::Prefs::GetString(HeadStartDialog::PREF_HEAD_START), bought);

    // Removes the bought head start, so the check after the failed video cannot be decided by the
    // earlier purchase.
    engine::Prefs::DeleteKey(HeadStartDialog::PREF_HEAD_START);
    Offer();
    dialog->OnAdShowResult("NoReward", 0);
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(engine::Prefs::HasKey(HeadStartDialog::PREF_HEAD_START));

    const std::string watched = Offer();
    // The same cap as for the revive: from 0 keys, 250 reported become 100 credited, and the head
    // start takes one, leaving 99.
    dialog->OnAdShowResult("Key", 250);
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(GameData::GetTotalKeyCount(), 99);
    EXPECT_EQ(engine::Prefs::GetString(HeadStartDialog::PREF_HEAD_START), watched);
    EXPECT_TRUE(GameManager::delayInterstitial);
}

} // namespace
