// The game-over screen in the real level: the missions hand-off, the results and the new-best
// bonus, a replay playback that banks nothing, and the restart's head-start rule.

#include "engine/canvas/Text.h"
#include "engine/scene/SceneManager.h"
#include "replay/SkaterReplayManager.h"
#include "screens/HeadStartDialog.h"
#include "screens/HomeScreen.h"
#include "screens/ReplayScreen.h"
#include "screens/ScreensTestSupport.h"
#include "ui/CoinBlinger.h"

namespace {

using screens_testing::State;

class GameOverScreenTest : public screens_testing::LevelTest {};

TEST_F(GameOverScreenTest, RunIsBankedOnceAfterTheMissionPopups) {
    // A best above zero is needed for the bonus: a first run, with a best of 0, earns none.
    GameData::current->travelledDistanceMax = 100;
    GameData::coinsCollected = 7;
    GameData::trickCoinsCollected = 1;
    PlayToResults(180);
    // A fatal assertion inside a helper returns only from that helper, so the test has to stop
    // itself before it uses a screen that may not exist.
    if (HasFatalFailure()) return;
    GameOverScreen* screen = gameOver();
    EXPECT_EQ(GameData::current->runCount, 1u);
    EXPECT_FLOAT_EQ(screen->lastDistance, 180.0f);
    EXPECT_FLOAT_EQ(GameData::GetTravelledDistanceMax(), 180.0f);
    // Compared for equality, so a bonus paid twice would fail here as well as a missing one.
    EXPECT_EQ(GameData::current->coinsByPresent, GameOverScreen::BEST_DIST_REWARD) << "beat the best of 100 m";
    EXPECT_EQ(TextOf(screen->mainRoot.get(), "Coins/BG/Value"), "+7");
    EXPECT_EQ(TextOf(screen->mainRoot.get(), "Coins/Note"), "1 stunt coin");
    EXPECT_EQ(TextOf(screen->mainRoot.get(), "Distance/BG/Value"), "180m");
    EXPECT_EQ(TextOf(screen->mainRoot.get(), "Distance/Note"), "Best: 180m");
    EXPECT_TRUE(screen->newBestDistanceAnim->activeSelf());
    EXPECT_EQ(GameData::travelledDistance, 0.0f) << "the session is cleared once banked";
    EXPECT_FALSE(screen->missionUpdates->gameObject().activeSelf()) << "no mission events: it closed itself";

    // The badge starts one coin flight for the bonus it paid, and grants nothing more.
    int flights = 0;
    // The listener refers to a local variable, so it must be removed again before the test ends.
    const int starts = CoinBlinger::onBlingStart.Add([&flights](int) { ++flights; });
    // Read after the bonus was banked. An unchanged total over the next 60 steps shows that the
    // coin flight is display only.
    const int profileCoins = GameData::GetTotalCoinCount();
    Step(60);
    CoinBlinger::onBlingStart.Remove(starts);
    EXPECT_EQ(flights, 1);
    EXPECT_EQ(GameData::GetTotalCoinCount(), profileCoins);

    // A return from a side screen shows the same results without banking again.
    screen->gameObject().SetActive(false);
    // Activating the screen again is what could bank the run a second time, so the run count and
    // the bonus must keep their values.
    screen->gameObject().SetActive(true);
    Step(3);
    EXPECT_EQ(GameData::current->runCount, 1u);
    EXPECT_EQ(GameData::current->coinsByPresent, GameOverScreen::BEST_DIST_REWARD);
}

// Calls Setup directly for each row instead of playing five runs, which lets the distances sit
// exactly on a limit and just above it.
TEST_F(GameOverScreenTest, BonusBestLineAndEasySectionsFollowTheirStrictLimits) {
    PlayToResults(10);
    if (HasFatalFailure()) return;
    GameOverScreen* screen = gameOver();
    struct Case {
        float startBest, distance;
        int trickCoins;
        int bonus;
        const char* bestLine;
        const char* stuntLine;
        bool easyDone;
    };
    // A bonus needs a distance above a non-zero starting best: 100 against 100 pays nothing, 100.5
    // pays 50. The best line is not truncated, as 100.5 reads 101m. The easy sections count as
    // done above 2000 m, so 2000 leaves the flag off and 2000.5 sets it.
    const Case cases[] = {
        {0, 300, 0, 0, "", "0 stunt coins", false},         // a first run earns no bonus, shows no best
        {100, 100, 2, 0, "Best: 100m", "2 stunt coins", false}, // equal is no new best
        {100, 100.5f, 1, 50, "Best: 101m", "1 stunt coin", false},
        {3000, 2000, 0, 0, "Best: 3000m", "0 stunt coins", false}, // exactly 2000 m is still easy
        {3000, 2000.5f, 0, 0, "Best: 3000m", "0 stunt coins", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Each value that Setup reads or changes is put back first, so no row inherits a bonus, a
        // flag or a best from the row before.
        GameData::current->travelledDistanceMax = c.startBest;
        GameData::current->coinsByPresent = 0;
        GameData::SetFlag(GameData::GameFlag::CompletedEasySections, false);
        // The starting best is held apart from the profile's best, so both get the row's value.
        manager->startingBestDistance = c.startBest;
        GameData::travelledDistance = c.distance;
        GameData::trickCoinsCollected = c.trickCoins;
        // Switched off so that an active badge can only come from this row's Setup.
        screen->newBestDistanceAnim->SetActive(false);
        screen->Setup();
        EXPECT_EQ(GameData::current->coinsByPresent, c.bonus);
        EXPECT_EQ(screen->newBestDistanceAnim->activeSelf(), c.bonus > 0);
        EXPECT_EQ(TextOf(screen->mainRoot.get(), "Distance/Note"), c.bestLine);
        EXPECT_EQ(TextOf(screen->mainRoot.get(), "Coins/Note"), c.stuntLine);
        EXPECT_EQ(GameData::GetFlag(GameData::GameFlag::CompletedEasySections), c.easyDone);
    }
}

TEST_F(GameOverScreenTest, WatchedReplayBanksNothingButClearsTheSession) {
    PlayToResults(50);
    if (HasFatalFailure()) return;
    GameOverScreen* screen = gameOver();
    const auto runs = GameData::current->runCount;
    const float best = GameData::GetTravelledDistanceMax();
    // Far more than the 50 m just played, so a distance banked by mistake would raise the best and
    // fail the check below.
    GameData::travelledDistance = 400;
    // Set by hand: this test needs only the flag's effect on Setup, not a real playback.
    screen->wasWatchingReplay = true;
    screen->Setup();
    EXPECT_EQ(GameData::current->runCount, runs);
    EXPECT_EQ(GameData::GetTravelledDistanceMax(), best);
    EXPECT_FALSE(screen->mainRoot->transform().Find("Distance")->gameObject().activeSelf());
    EXPECT_FALSE(screen->mainRoot->transform().Find("Coins")->gameObject().activeSelf());
    EXPECT_EQ(GameData::travelledDistance, 0.0f);
}

TEST_F(GameOverScreenTest, RestartOffersAHeadStartOnlyWithAKeyAndNoShieldBoard) {
    struct Case {
        int keys;
        int specialBoard; // -1 none; 0 shield, 3 magnet in the content's set
        bool offered;
    };
    // One key is enough without a board or with the magnet, the shield board blocks the offer
    // despite a key, and without a key there is no offer on any of the boards tried.
    const Case cases[] = {{0, -1, false}, {1, -1, true}, {1, 0, false}, {1, 3, true}, {0, 3, false}};
    Play();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keys << " keys, board " << c.specialBoard);
        CrashToResults(30);
        if (HasFatalFailure()) return;
        // Adds the difference to the wanted total, so the result is right whatever keys are
        // already held. With 3 held and 1 wanted it adds -2.
        GameData::current->keysByMission += c.keys - GameData::GetTotalKeyCount();
        if (c.specialBoard >= 0) GameData::SetSpecialBoard(c.specialBoard); else GameData::UnsetSpecialBoard();
        GameOverScreen* screen = gameOver();
        screen->Restart();
        EXPECT_FALSE(screen->mainRoot->activeSelf());
        EXPECT_EQ(screen->headStartDialog->gameObject().activeSelf(), c.offered);
        // Declining runs the dialog's close callback, which lets the waiting restart go on;
        // otherwise the next level would not come.
        if (c.offered) screen->headStartDialog->ResolveDialog(0);
        // Either way the level restarts after the fade.
        ASSERT_TRUE(WaitForNextLevel());
    }
}

TEST_F(GameOverScreenTest, BackDeclinesTheRematchInsteadOfLeaving) {
    PlayToResults(30);
    if (HasFatalFailure()) return;
    GameOverScreen* screen = gameOver();
    ASSERT_TRUE(screen->yesNoDialog);
    // Hidden first, so that finding it active later proves that declining brought the results
    // back.
    screen->mainRoot->SetActive(false);
    screen->OfferRematch("Your ghost wins!");
    ASSERT_TRUE(screen->yesNoDialog->activeSelf());
    Script("frame 0 key tap escape");
    Step(3);
    EXPECT_FALSE(screen->yesNoDialog->activeSelf());
    EXPECT_TRUE(screen->mainRoot->activeSelf()) << "no thanks: the results show";
    EXPECT_EQ(manager->currentState, State::GameOver) << "the same BACK does not also leave the level";
    // Gives a level change that was wrongly started time to happen; the manager must still be the
    // same object afterwards.
    Step(30);
    EXPECT_EQ(GameManager::instance, manager);
}

TEST_F(GameOverScreenTest, AfterAWatchedReplayTheResultsShowAndHomeReachesHome) {
    PlayToResults(60);
    if (HasFatalFailure()) return;
    gameOver()->WatchReplay();
    ASSERT_TRUE(WaitForNextLevel(120));
    // The level was loaded again, so the pointer kept from the first level must be replaced before
    // it is used.
    manager = GameManager::instance;
    ASSERT_TRUE(WaitFor(State::Replay, 300));
    ASSERT_TRUE(SkaterReplayManager::PlayingReplay);
    auto* replayScreen = manager->screens->Get<ReplayScreen>();
    ASSERT_NE(replayScreen, nullptr);
    // Ends the playback through the screen's own handler instead of waiting for the replay to run
    // out.
    replayScreen->OnEndClicked();
    ASSERT_TRUE(WaitFor(State::GameOver, 30));
    ASSERT_TRUE(StepUntil([this] { return gameOver()->mainRoot && gameOver()->mainRoot->activeSelf(); }, 30))
        << "the results panel is back after the replay";
    // Tests the parents too: a button that is active under a hidden panel could not be pressed.
    EXPECT_TRUE(gameOver()->mainRoot->transform().Find("Tabs/Home")->gameObject().activeInHierarchy());

    gameOver()->mainRoot->transform().Find("Tabs/Home")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    // Waits for the scene and for its screen, because the checks below use HomeScreen::instance.
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::Get().GetActiveScene().buildIndex() == 2 && HomeScreen::instance; }, 120));
    Step(5);
    EXPECT_EQ(GameManager::instance, nullptr) << "the level is gone";
    EXPECT_TRUE(HomeScreen::instance->isShowing());
}

} // namespace
