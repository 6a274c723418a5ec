/*
 * Checks the trick controller of a test skater in two ways: some tests report animation starts and
 * ends by hand, which needs no animator timing, and others press jump or request a trick and let
 * the animator report. Listeners added in the fixture's constructor record payouts, rewards,
 * starts, ends and clears, and the tests compare those records. Trick replaces a shipped asset
 * with one whose values the test sets. Static state such as the replay flag outlives a fixture, so
 * it is put back.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/TimeScaleController.h"
#include "replay/SkaterReplayManager.h"
#include "skater/Pickup.h"
#include "skater/TrickTestSupport.h"

namespace {

using skatertest::TestSkater;

/// A skater on a flat street with its trick controller, and what the controller told.
class TrickWorld : public skatertest::TrickTestWorld {
protected:
    TrickWorld() {
        s = std::make_unique<TestSkater>(tuning);
        tricks = s->root->GetComponent<TrickController>();
        // The listeners are added before a test calls Start, so a clear raised there is counted
        // too.
        tricks->onFinalize.Add([this](int coins) { paid.push_back(coins); });
        tricks->onClear.Add([this] { ++clears; });
        tricks->onReward.Add([this](const std::vector<TrickController::TrickState>&, int coins, int) {
            // The event passes the chain's running total, not the coins just added, so four single
            // coins are recorded as 1, 2, 3, 4.
            rewards.push_back(coins);
        });
        tricks->onTrickStart.Add([this](const TrickData& d) { started.push_back(d.id); });
        tricks->onTrickEnd.Add([this](const TrickData& d) { ended.push_back(d.id); });
    }
    // The flag is static, so it is reset here even when a test fails halfway.
    ~TrickWorld() override { SkaterReplayManager::PlayingReplay = false; }

    /// A trick asset of our own, so the test does not hang on the shipped tuning.
    TrickData& Trick(SkaterTrick id, TrickData::Priority priority = TrickData::Priority::Medium,
                     SkaterTrickType type = SkaterTrickType::Air) {
        auto data = std::make_shared<TrickData>();
        data->id = id;
        data->priority = priority;
        data->type = type;
        // The controller shares this object, so a test can still change it through the returned
        // reference, as long as no other asset replaces it under the same id.
        tricks->AddTrick(data);
        return *data;
    }

    std::unique_ptr<TestSkater> s;
    TrickController* tricks = nullptr;
    std::vector<int> paid, rewards;
    std::vector<SkaterTrick> started, ended;
    int clears = 0;
};

// --- Requests ----------------------------------------------------------------------------------

TEST_F(TrickWorld, ARequestBelowTheHeldOrPlayingTricksPriorityIsRefusedAndAnImmediateOneCancels) {
    using P = TrickData::Priority;
    Trick(SkaterTrick::Kickflip, P::Medium);
    Trick(SkaterTrick::Heligrab, P::High).immediate = true;
    Trick(SkaterTrick::Ollie, P::Low);
    Trick(SkaterTrick::HalfFlip, P::Medium);
    s->Start();

    // Playing High: a Medium request is refused.
    tricks->OnTrickAnimationStart(SkaterTrick::Heligrab);
    // The start report also made Heligrab the request. Clearing it leaves the playing trick as the
    // only reason for the refusal.
    tricks->ClearTrickInput();
    tricks->SetTrickInput(SkaterTrick::Kickflip);
    EXPECT_FALSE(tricks->isHoldingTrick());
    tricks->OnTrickAnimationEnd(SkaterTrick::Heligrab);
    // Heligrab's end is dropped so that the later comparison sees only Kickflip.
    ended.clear();

    // Playing Medium: a High immediate request is accepted and ends it at once.
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    tricks->ClearTrickInput();
    tricks->SetTrickInput(SkaterTrick::Heligrab);
    EXPECT_TRUE(tricks->isHolding(SkaterTrick::Heligrab));
    EXPECT_FALSE(tricks->isPerformingTrick());
    EXPECT_EQ(ended, std::vector<SkaterTrick>{SkaterTrick::Kickflip});
    EXPECT_EQ(s->animator->GetInteger("TrickTrigger"), static_cast<int>(SkaterTrick::Heligrab));

    // Held High refuses Low and Medium; equal priority replaces.
    tricks->SetTrickInput(SkaterTrick::Ollie);
    tricks->SetTrickInput(SkaterTrick::Kickflip);
    EXPECT_TRUE(tricks->isHolding(SkaterTrick::Heligrab));
    // Without this clear, Kickflip would be refused again by the held High request.
    tricks->SetTrickInput(SkaterTrick::None);
    tricks->SetTrickInput(SkaterTrick::Kickflip);
    tricks->SetTrickInput(SkaterTrick::HalfFlip);
    EXPECT_TRUE(tricks->isHolding(SkaterTrick::HalfFlip));
}

TEST_F(TrickWorld, AnAirTrickIsAllowedOnTheGroundAndAFlatlandOneNotInTheAirThoughItStaysRequested) {
    Trick(SkaterTrick::Manual, TrickData::Priority::Medium, SkaterTrickType::Flatland);
    s->Start();
    engine.Step(kFrame);
    EXPECT_TRUE(tricks->AllowTrick(SkaterTrick::Kickflip));
    EXPECT_TRUE(tricks->AllowTrick(SkaterTrick::Manual));
    EXPECT_FALSE(tricks->AllowTrick(SkaterTrick::GrindRailLeft));  // not grinding
    EXPECT_FALSE(tricks->AllowTrick(SkaterTrick::None));

    // The lift keeps the next frame from finding the ground again.
    s->root->transform().SetPosition({0, 5, 10});
    s->controller->Unground();
    tricks->SetTrickInput(SkaterTrick::Manual);
    engine.Step(kFrame);
    EXPECT_FALSE(tricks->AllowTrick(SkaterTrick::Manual));
    EXPECT_EQ(s->animator->GetInteger("Trick"), 0);
    EXPECT_TRUE(tricks->isHolding(SkaterTrick::Manual));
}

// --- Coins and the chain -----------------------------------------------------------------------

TEST_F(TrickWorld, HoldCoinsCountWholeCoinsPerSecondOfPlay) {
    Trick(SkaterTrick::Manual, TrickData::Priority::Medium, SkaterTrickType::Flatland).holdCoinsPerSec = 4.0f;
    tricks->OnTrickAnimationStart(SkaterTrick::Manual);
    // At 4 per second coins fall due at 0.25, 0.5, 0.75 and 1.0 s, and the next at 1.25 s.
    // Stopping at 1.1 s lies clear of both neighbours, so small errors in the summed frame times
    // do not matter.
    Run(1.1);
    EXPECT_EQ(tricks->trickChainCoins(), 4);
    EXPECT_EQ(rewards, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TrickWorld, TheChainPaysItsCoinsTimesTheCappedMultiplierAfterTheFinalizeWait) {
    // Three tricks of 2 coins make 6: a cap of 1 pays 6 × 1, a cap of 5 pays 6 × 3 = 18.
    for (auto [combo, expected] : {std::pair{1, 6}, std::pair{5, 18}}) {
        SCOPED_TRACE(combo);
        paid.clear();
        tricks->maxTrickCombo = combo;
        TrickData& kickflip = Trick(SkaterTrick::Kickflip);
        kickflip.startCoinReward = 2;
        kickflip.isOneshot = true;
        s->Start();
        engine.Step(kFrame);  // the controller's first frame empties the chain
        for (int i = 0; i < 3; ++i) {
            // No frame runs inside the loop, so no finalize wait can begin between the tricks.
            tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
            tricks->OnTrickAnimationEnd(SkaterTrick::Kickflip);
        }
        EXPECT_EQ(tricks->trickChainMultiplier(), std::min(3, combo));
        ASSERT_TRUE(Until([&] { return !paid.empty(); }, 1.0));
        EXPECT_EQ(paid, std::vector<int>{expected});
        EXPECT_TRUE(tricks->trickChain().empty());
        EXPECT_EQ(tricks->trickChainCoins(), 0);
    }
}

TEST_F(TrickWorld, RollingJustUnderTheFinalizeTimeDoesNotPayAndANewTrickThenGrowsTheChain) {
    TrickData& kickflip = Trick(SkaterTrick::Kickflip);
    kickflip.startCoinReward = 1;
    kickflip.isOneshot = true;
    tricks->maxTrickCombo = 5;
    s->Start();
    engine.Step(kFrame);
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    tricks->OnTrickAnimationEnd(SkaterTrick::Kickflip);
    // The wait begins in Update, so it takes a frame after the end report.
    engine.Step(kFrame);
    ASSERT_TRUE(tricks->isFinalizing());
    Run(0.47);  // 0.49 s since the wait began
    EXPECT_TRUE(paid.empty());
    // The start report stops the wait and leaves the chain standing; the wait later begins anew
    // from zero.
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    EXPECT_FALSE(tricks->isFinalizing());
    EXPECT_EQ(tricks->trickChain().size(), 2u);
    tricks->OnTrickAnimationEnd(SkaterTrick::Kickflip);
    ASSERT_TRUE(Until([&] { return !paid.empty(); }, 1.0));
    EXPECT_EQ(paid, std::vector<int>{4});  // 2 coins × 2 tricks
}

TEST_F(TrickWorld, ACrashEmptiesTheChainWithoutPayoutUnlessTheWaitHadBegunThenItPaysNothing) {
    TrickData& kickflip = Trick(SkaterTrick::Kickflip);
    kickflip.startCoinReward = 3;
    kickflip.isOneshot = true;
    s->Start();
    // No frame runs between this trick and the crash, so no wait has begun.
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    s->controller->Crash(SkateController::CrashType::Hazard, nullptr);
    EXPECT_GE(clears, 1);
    EXPECT_TRUE(tricks->trickChain().empty());
    EXPECT_FALSE(tricks->isPerformingTrick());
    EXPECT_TRUE(ended.empty());  // an abort raises no end
    Run(1.0);
    EXPECT_TRUE(paid.empty());

    // A wait already running goes on after the crash and pays 0.
    s->controller->Reset();
    s->controller->EnableMovement(true);
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    tricks->OnTrickAnimationEnd(SkaterTrick::Kickflip);
    engine.Step(kFrame);
    ASSERT_TRUE(tricks->isFinalizing());
    s->controller->Crash(SkateController::CrashType::Hazard, nullptr);
    ASSERT_TRUE(Until([&] { return !paid.empty(); }, 1.0));
    // The abort leaves finalizeTime_ alone, so the payout still comes due, with 0 coins × a
    // multiplier of 0.
    EXPECT_EQ(paid, std::vector<int>{0});
}

TEST_F(TrickWorld, ACoinTakenDuringATrickGoesIntoTheChainAndAReplaysChainCountsSilently) {
    Trick(SkaterTrick::Kickflip);
    s->Start();
    engine::GameObject* coin = engine::GameObject::Create("Coin");
    Pickup* pickup = coin->AddComponent<Pickup>();
    // A static counter that other tests may have raised, so only the difference is compared.
    const int collected = GameData::coinsCollected;
    s->skater->PickupCoin(*pickup, s->root);  // no trick: a plain coin
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    s->skater->PickupCoin(*pickup, s->root);
    EXPECT_EQ(tricks->trickChainCoins(), 1);
    EXPECT_EQ(rewards, std::vector<int>{1});
    // Two coins were taken, but only the one outside the trick is counted here; the other went
    // into the chain.
    EXPECT_EQ(GameData::coinsCollected - collected, 1);

    SkaterReplayManager::PlayingReplay = true;
    tricks->RewardTrick(1);
    EXPECT_EQ(tricks->trickChainCoins(), 2);
    EXPECT_EQ(rewards, std::vector<int>{1});
}

TEST_F(TrickWorld, ASlowMotionTrickSlowsTheGameForItsDurationWithTheControllersOrItsOwnValues) {
    // The static events are emptied before and after, so listeners do not carry over between
    // tests.
    TimeScaleController::gameManagerEvents = {};
    engine::GameObject::Create("TimeScale")->AddComponent<TimeScaleController>();
    TrickData& slow = Trick(SkaterTrick::SuperVasko);
    slow.timeSlow = true;
    slow.duration = 1.0f;
    slow.isOneshot = true;
    tricks->OnTrickAnimationStart(SkaterTrick::SuperVasko);
    // Mid-trick: 0.5 s is past the 0.05 s ease in and well before the 1 s duration ends.
    Run(0.5);
    EXPECT_NEAR(engine::Time::timeScale(), tricks->trickSlowMoScale, 1e-4f);
    Run(0.6);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Edits the asset the controller already holds; the values are read at the next start.
    slow.useCustomSlowMo = true;
    slow.customSlowMoScale = 0.4f;
    tricks->OnTrickAnimationStart(SkaterTrick::SuperVasko);
    Run(0.5);
    EXPECT_NEAR(engine::Time::timeScale(), 0.4f, 1e-4f);
    TimeScaleController::gameManagerEvents = {};
}

// --- Through the animator ------------------------------------------------------------------------

TEST_F(TrickWorld, ATapInTheAirPlaysTheNextAirTrickThroughTheAnimatorAndItCountsWhenItEnds) {
    s->controller->SetAirTricks({SkaterTrick::Ollie, SkaterTrick::Kickflip});
    s->Start();
    Run(0.3);
    s->input->jump = true;
    engine.Step(kFrame);
    s->input->jump = false;
    Run(0.1);
    s->input->jump = true;  // a fresh press in the air
    ASSERT_TRUE(Until([&] { return tricks->isPerforming(SkaterTrick::Kickflip); }, 0.2));
    s->input->jump = false;
    EXPECT_TRUE(s->Playing("Kickflip"));
    EXPECT_EQ(started, std::vector<SkaterTrick>{SkaterTrick::Kickflip});
    EXPECT_FALSE(tricks->isHoldingTrick());  // a one-shot trick uses its request up
    EXPECT_EQ(s->animator->GetInteger("TrickTrigger"), 0);
    ASSERT_TRUE(Until([&] { return !tricks->isPerformingTrick(); }, 1.0));
    EXPECT_EQ(ended, std::vector<SkaterTrick>{SkaterTrick::Kickflip});
    // Allows for the landing as well as the wait, since the wait begins only on the ground.
    ASSERT_TRUE(Until([&] { return !paid.empty(); }, 3.0));
    EXPECT_TRUE(s->controller->isGrounded());
    // One trick gives a multiplier of 1, so the payout equals the start reward as long as the
    // shipped Kickflip has no end or hold coins.
    EXPECT_EQ(paid, std::vector<int>{tricks->GetTrick(SkaterTrick::Kickflip)->startCoinReward});
}

TEST_F(TrickWorld, JumpingOutOfAFlatlandTrickCancelsItsAnimationInTheSameFrame) {
    s->Start();
    engine.Step(kFrame);
    tricks->SetTrickInput(SkaterTrick::Manual);
    ASSERT_TRUE(Until([&] { return tricks->isPerforming(SkaterTrick::Manual); }, 0.2));
    Run(0.2);  // past the blend into the trick
    ASSERT_TRUE(s->Playing("Manual"));
    s->input->jump = true;
    // Exactly one frame: an animation that left Manual only in the next one would fail below.
    engine.Step(kFrame);
    EXPECT_FALSE(tricks->isPerformingTrick());
    EXPECT_FALSE(s->Playing("Manual"));
    EXPECT_FALSE(s->animator->GetBool("Cancel"));  // used up, not left for the next trick
    // Unlike an abort, a cancel raises the end event.
    EXPECT_EQ(ended, std::vector<SkaterTrick>{SkaterTrick::Manual});
}

TEST_F(TrickWorld, EveryTrickIdHasAShippedAsset) {
    // The list is kept by hand, so a new id is tested only once it is added here; ids from 1000 up
    // must be grinds and the rest must not.
    const std::vector<int> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                  1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007};
    for (int id : ids) {
        const TrickData* data = tricks->GetTrick(static_cast<SkaterTrick>(id));
        // ASSERT rather than EXPECT, because the lines below dereference data.
        ASSERT_NE(data, nullptr) << id;
        EXPECT_FALSE(data->title.empty()) << id;
        EXPECT_GT(data->duration, 0.0f) << id;
        EXPECT_EQ(data->type == SkaterTrickType::Grind, id >= 1000) << id;
    }
}

}  // namespace
