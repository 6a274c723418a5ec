// The missions facade: the stat feed into a round, grants into the profile, the finalize save,
// the rows of the missions screens and the compass button.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "services/CompassButton.h"
#include "services/GameServicesStats.h"
#include "services/GameServicesUser.h"
#include "services/MissionsTestSupport.h"
#include "services/ServicesTestSupport.h"
#include "skater/SkateController.h"

namespace {

using json = nlohmann::json;
using services_testing::ServicesTest;

// Both ranks use the same statistic with thresholds 1000 and 3000, so the way from the first to
// the second is 2000. The progress numbers in the rank tests rest on that span.
json Ranks() {
    return json::parse(R"([
        {"id": "r0", "title": "r0.t", "desc": "r0.d", "stat": "distance_travelled", "value": 1000, "rewardId": "coins", "qty": 5},
        {"id": "r1", "title": "r1.t", "desc": "r1.d", "stat": "distance_travelled", "value": 3000, "rewardId": "keys", "qty": 2}])");
}

// A mission built without rewards grants nothing, and one with an empty condition list completes
// as soon as the engine evaluates it.
json Mission(const std::string& id, json conditions, json rewards = json::array()) {
    return {{"id", id}, {"title", id + ".t"}, {"desc", id + ".d"}, {"conditions", std::move(conditions)},
            {"rewards", std::move(rewards)}, {"image", id + ".png"}};
}

json Cond(const std::string& stat, const std::string& comparison, int64_t value) {
    return {{"stat", stat}, {"comparison", comparison}, {"value", value}};
}

json Reward(const std::string& rewardId, int64_t qty) { return {{"rankId", "r0"}, {"rewardId", rewardId}, {"qty", qty}}; }

// The language table holds only the rank texts, because the rank rows are the ones whose wording
// is compared.
std::string Definitions(json sets, json ranks = Ranks()) {
    json loc = {{"en", {{"r0.t", "Rookie"}, {"r0.d", "Starting out"}, {"r1.t", "Pro"}, {"r1.d", "Going far"}}}};
    return json{{"ranks", std::move(ranks)}, {"achSets", std::move(sets)}, {"stats", {"coins_collected"}}, {"loc", std::move(loc)}}.dump();
}

// The default dates keep a set open from 2020 to 2099. A test passes a later start to get a set
// that is still closed.
json Set(const std::string& id, json missions, const std::string& starts = "2020-01-01T00:00:00Z") {
    return {{"id", id}, {"recurs", "Once"}, {"starts", starts}, {"ends", "2099-01-01T00:00:00Z"},
            {"achievements", std::move(missions)}};
}

class FacadeTest : public ServicesTest {
protected:
    // The definitions must be in place before `Setup`, which starts the engine. A failed `ASSERT`
    // in here ends only this helper, not the test that called it.
    void StartFacade(json sets, json ranks = Ranks()) {
        world.definitions = Definitions(std::move(sets), std::move(ranks));
        BriskoCompassWrapper::Setup();
        ASSERT_TRUE(GameServices::IsInitialized()) << GameServices::InitializeError();
        ASSERT_NE(BriskoCompass::instance, nullptr);
    }
    // Gives -1 for a statistic that has never been written, so a test can tell that from one with
    // the value 0.
    [[nodiscard]] static int64_t StatValue(const std::string& name) {
        int64_t value = 0;
        return GameServices::Stats().TryGetValue(name, value) ? value : -1;
    }

    MissionsTestWorld world;
};

// Follows one run along the whole path: session fields, `ApplySessionStats`, the wrapper's
// handler, the engine's queue and finally `EndRound`, which applies the changes.
TEST_F(FacadeTest, TheStatFeedQueuesTheRunIntoTheRoundItEnds) {
    StartFacade(json::array());
    BriskoCompass::StartRound();
    // 123.4567 m is 123456.7 mm, and the cast cuts it to the 123456 expected below.
    GameData::travelledDistance = 123.4567f;
    GameData::coinsCollected = 40;
    GameData::keysCollected = 0;  // zero adds nothing
    GameData::grindsCompleted = 3;
    GameData::tricksCompleted = 7;
    GameData::helicopterRides = 1;
    using C = SkateController::CrashType;
    // The repeated type has to add up: vehicle ends at 2 and pedestrian at 1.
    GameData::crashTypes = {static_cast<int32_t>(C::Vehicle), static_cast<int32_t>(C::Pedestrian),
                            static_cast<int32_t>(C::Vehicle)};

    BriskoCompass::ApplySessionStats();
    EXPECT_EQ(StatValue("distance_travelled"), -1) << "queued, not applied before the round ends";
    BriskoCompass::EndRound();

    EXPECT_EQ(StatValue("distance_travelled"), 123456);
    EXPECT_EQ(StatValue("coins_collected"), 40);
    // The result is -1 and not 0, because a zero total is never queued and the statistic does not
    // come into being.
    EXPECT_EQ(StatValue("keys_collected"), -1);
    EXPECT_EQ(StatValue("grinds"), 3);
    EXPECT_EQ(StatValue("tricks"), 7);
    EXPECT_EQ(StatValue("helicopter_rides"), 1);
    EXPECT_EQ(StatValue("crash_vehicle"), 2);
    EXPECT_EQ(StatValue("crash_pedestrian"), 1);
    // No handler feeds this statistic; the engine counts the round itself.
    EXPECT_EQ(StatValue("rounds"), 1);
    EXPECT_EQ(world.saves, 1) << "the round's end writes the progress file";

    // A run of 0.4 mm feeds no distance.
    GameData::ResetSessionStats();
    // 0.0004 m is 0.4 mm, which the cast turns into 0, and `IncrementStat` drops a 0. The total
    // from the first run must stay as it was.
    GameData::travelledDistance = 0.0004f;
    BriskoCompass::StartRound();
    BriskoCompass::ApplySessionStats();
    BriskoCompass::EndRound();
    EXPECT_EQ(StatValue("distance_travelled"), 123456);
}

TEST_F(FacadeTest, CrashStatisticsAreNamedAfterTheCrashType) {
    // The codes are written as numbers on purpose: renumbering `CrashType` fails here even if the
    // names still match. 42 belongs to no type and must give an empty name, which the stat feed
    // then skips.
    const std::pair<int, const char*> cases[] = {
        {1, "crash_landing"}, {2, "crash_hazard"}, {3, "crash_environment"}, {4, "crash_skid"},
        {5, "crash_fall"}, {6, "crash_pedestrian"}, {7, "crash_vehicle"}, {8, "crash_landontrick"},
        {9, "crash_hydrant"}, {100, "crash_outofbounds"}, {42, ""}};
    for (const auto& [code, name] : cases) EXPECT_EQ(BriskoCompassWrapper::CrashStatName(code), name) << code;
}

// Two steps are kept apart here: the grants are booked while `EndRound` is still running, whereas
// the finalize event and the save wait for the next frame.
TEST_F(FacadeTest, GrantsReachTheProfileAtOnceAndSaveItOnceInTheNextFrame) {
    // Two coin rewards check that amounts add up to 70. "gems" is a product the wrapper does not
    // handle, so it must change nothing.
    StartFacade(json::array({Set("s", json::array({
        Mission("coins", json::array({Cond("coins_collected", "GreaterEqual", 10)}),
                json::array({Reward("coins", 50), Reward("coins", 20), Reward("keys", 1), Reward("gems", 9)})),
    }))}));
    std::vector<int> missionCoins;
    BriskoCompassWrapper::onAddMissionCoins.Add([&](int amount) { missionCoins.push_back(amount); });
    int finalized = 0;
    BriskoCompass::onGrantDigitalProductItemFinalize.Add([&] { ++finalized; });
    std::vector<int> refreshedCoins;
    // The handler id is kept because the lambda refers to a local vector; it is removed at the end
    // of the test so that no later coin event calls into a dead variable.
    const int coinHandler = GameManager::onCollectCoin.Add([&](int32_t total) { refreshedCoins.push_back(total); });

    BriskoCompass::StartRound();
    // 12 coins meet the condition of at least 10, so the mission completes when the round's
    // changes are applied.
    GameData::coinsCollected = 12;
    BriskoCompass::ApplySessionStats();
    BriskoCompass::EndRound();

    EXPECT_EQ(GameData::current->coinsByMission, 70);
    EXPECT_EQ(GameData::current->keysByMission, 1);
    EXPECT_EQ(missionCoins, (std::vector<int>{50, 20}));
    // One refresh per coin grant, so two; the key grant refreshes the keys instead.
    EXPECT_EQ(refreshedCoins.size(), 2u);
    // Still 0, since no frame has run since the grants. So far only the flag is set.
    EXPECT_EQ(finalized, 0);
    EXPECT_TRUE(BriskoCompass::needsGrantDigitalProductItemFinalize);

    Settle(1);
    EXPECT_EQ(finalized, 1);
    EXPECT_FALSE(BriskoCompass::needsGrantDigitalProductItemFinalize);
    // The save may still be in progress after the frame, so the test waits for it before it looks
    // for the file.
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    EXPECT_TRUE(std::filesystem::exists(dir / "files" / "savegame.dat"));
    // A second frame without new grants must not raise the event again.
    Settle(1);
    EXPECT_EQ(finalized, 1);
    GameManager::onCollectCoin.Remove(coinHandler);
}

// Covers the narrowing of the quantity and, along the way, a grant that comes too early for the
// wrapper to hear.
TEST_F(FacadeTest, AGrantBeyondThirtyTwoBitsArrivesCutToItsLowBits) {
    // The mission has no conditions, so it completes during `Setup` itself. The facade's forwarder
    // already exists then but has no handlers, so it drops the grant.
    StartFacade(json::array({Set("s", json::array({
        Mission("big", json::array(), json::array({Reward("coins", (int64_t{1} << 32) + 7)}))}))}));
    // The mission completed while the engine started, before the wrapper listened: dropped.
    EXPECT_EQ(GameData::current->coinsByMission, 0);
    std::vector<int> seen;
    BriskoCompass::onGrantDigitalProductItem.Add([&](const std::string&, int q) { seen.push_back(q); });
    // Raises the engine's own event to pass through the real forwarder. 2^32 + 7 loses its high
    // part and arrives as 7, both at the test's listener and in the profile.
    GameServices::OnGrantDigitalProductItem.Invoke("coins", (int64_t{1} << 32) + 7);
    EXPECT_EQ(seen, std::vector<int>{7});
    EXPECT_EQ(GameData::current->coinsByMission, 7);
}

// With equal thresholds the span between the ranks is 0, so progress cannot be a plain division.
// The row must show a full bar with 0 as its next value.
TEST_F(FacadeTest, TwoRanksOnOneThresholdShowAFullBar) {
    json ranks = Ranks();
    ranks[1]["value"] = 1000;
    StartFacade(json::array(), ranks);
    GameServices::AddStatMod("distance_travelled", GameServices::StatOp::Set, 1500);
    GameServices::ApplyStatMods();
    // The rank is set back after the statistic is applied, so the row is built for the first of
    // the two equal ranks.
    GameServices::user()->rankId_ = "r0";
    std::vector<float> progress;
    GameServices::CreateRankStub([&](int, const std::string&, const std::string&, float p, int64_t, int64_t next) {
        progress.push_back(p);
        EXPECT_EQ(next, 0);
    });
    // Comparing the whole vector also checks that the callback ran exactly once.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

// Value and goal of a row are counted from the current rank's threshold, not from zero. The test
// goes through no statistic, part of the way, the last rank and an unknown rank.
TEST_F(FacadeTest, RankRowsShowProgressTowardsTheNextRank) {
    StartFacade(json::array());
    std::vector<std::tuple<int, std::string, float, int64_t, int64_t>> rows;
    const auto stub = [&](int i, const std::string& title, const std::string&, float p, int64_t v, int64_t next) {
        rows.emplace_back(i, title, p, v, next);
    };
    // The new user sits on the first rank without the statistic.
    GameServices::user()->rankId_ = "r0";
    GameServices::CreateRankStub(stub);
    ASSERT_EQ(rows.size(), 1u);
    // Without the statistic the row shows 0 of 2000; the distance below the rank's own threshold
    // must not appear as a negative value.
    EXPECT_EQ(rows[0], std::make_tuple(0, std::string("Rookie"), 0.0f, int64_t{0}, int64_t{2000}));

    GameServices::AddStatMod("distance_travelled", GameServices::StatOp::Set, 2500);
    GameServices::ApplyStatMods();
    GameServices::user()->rankId_ = "r0";  // held back to test the row, not the promotion
    rows.clear();
    GameServices::CreateRankStub(stub);
    // 2500 - 1000 = 1500 out of 3000 - 1000 = 2000, which gives 0.75.
    EXPECT_EQ(rows[0], std::make_tuple(0, std::string("Rookie"), 0.75f, int64_t{1500}, int64_t{2000}));

    GameServices::user()->rankId_ = "r1";
    rows.clear();
    GameServices::CreateRankStub(stub);
    // No rank follows the last one, so the bar is full and both numbers are 0.
    EXPECT_EQ(rows[0], std::make_tuple(1, std::string("Pro"), 1.0f, int64_t{0}, int64_t{0}));

    // A rank id missing from the definitions gives no row at all instead of a wrong one.
    GameServices::user()->rankId_ = "gone";
    rows.clear();
    GameServices::CreateRankStub(stub);
    EXPECT_TRUE(rows.empty());

    int size = -1;
    std::vector<std::string> list;
    // The count is reported through its own callback, then one call follows per rank. The user's
    // rank is still "gone" at this point and both ranks are listed, here with their full
    // thresholds 1000 and 3000.
    GameServices::CreateOtherRankStubs([&](int n) { size = n; },
                                       [&](int i, const std::string& t, const std::string& d, int64_t v,
                                           const std::string& reward, int64_t qty) {
                                           list.push_back(std::to_string(i) + " " + t + " " + d + " " + std::to_string(v) +
                                                          " " + reward + " " + std::to_string(qty));
                                       });
    EXPECT_EQ(size, 2);
    EXPECT_EQ(list, (std::vector<std::string>{"0 Rookie Starting out 1000 coins 5", "1 Pro Going far 3000 keys 2"}));
}

// Each condition gives a ratio, and the row shows their mean. The second set starts in 2098 and
// provides missions that are counted but get no row.
TEST_F(FacadeTest, MissionRowsAverageTheirConditionRatios) {
    StartFacade(json::array({
        Set("open", json::array({
            Mission("coins", json::array({Cond("coins_collected", "GreaterEqual", 200)}),
                    json::array({Reward("coins", 50)})),
            Mission("coins_and_grinds", json::array({Cond("coins_collected", "GreaterEqual", 200),
                                                     Cond("grinds", "Equal", 0)})),
            Mission("round", json::array({Cond("tricks_per_round", "GreaterEqual", 10)})),
        })),
        Set("later", json::array({Mission("a", json::array()), Mission("b", json::array()), Mission("c", json::array()),
                                  Mission("d", json::array())}),
            "2098-01-01T00:00:00Z"),
    }));
    // Bases are taken at 0 by a first application, then 50 coins are counted.
    GameServices::AddStatMod("coins_collected", GameServices::StatOp::Add, 0);
    GameServices::AddStatMod("grinds", GameServices::StatOp::Add, 0);
    // Four tricks towards a condition of ten per round. The row must still show 0 and not 0.4.
    GameServices::AddStatMod("tricks", GameServices::StatOp::Add, 4);
    GameServices::ApplyStatMods();
    GameServices::AddStatMod("coins_collected", GameServices::StatOp::Add, 50);
    GameServices::ApplyStatMods();

    int size = -1;
    std::vector<std::pair<std::string, float>> rows;
    std::vector<std::string> firstRewards;
    GameServices::CreateAchievementStubs([&](int n) { size = n; },
                                         [&](const std::string& title, const std::string&, float ratio,
                                             const std::vector<std::string>& rewards, const std::vector<int>& qtys,
                                             const std::string&) {
                                             if (rows.empty()) {
                                                 // Only the first row has a reward, so rewards and
                                                 // quantities are compared there alone.
                                                 firstRewards = rewards;
                                                 EXPECT_EQ(qtys, std::vector<int>{50});
                                             }
                                             rows.emplace_back(title, ratio);
                                         });
    // 3 open missions plus 4 in the set that has not started: the reported size covers both, while
    // rows exist only for the 3 open ones.
    EXPECT_EQ(size, 7);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(firstRewards, std::vector<std::string>{"coins"});
    // 50 of 200 coins.
    EXPECT_FLOAT_EQ(rows[0].second, 0.25f);
    // The coins give 0.25 and "grinds equal 0" is met and gives 1, so the mean is 1.25 / 2 =
    // 0.625.
    EXPECT_FLOAT_EQ(rows[1].second, 0.625f);
    EXPECT_FLOAT_EQ(rows[2].second, 0.0f) << "a per-round condition shows 0 until it completes";
}

// Drives the button from both ends: through the facade's event directly and through the engine's
// event, which the facade forwards.
TEST_F(FacadeTest, TheCompassButtonShowsWhileAvailableAndHidesAnEmptyCounter) {
    StartFacade(json::array());
    engine::GameObject* button = engine::GameObject::Create("Compass");
    engine::GameObject* counter = engine::GameObject::Create("Counter");
    // Parent, counter and text have to be ready before `CompassButton` is added, because the test
    // expects it to have found both as soon as `AddComponent` returns.
    counter->transform().SetParent(&button->transform());
    auto* text = counter->AddComponent<engine::Text>();
    // A recognisable text, so the check below can tell a hidden counter from one that was also
    // rewritten.
    text->SetText("7");
    auto* compass = button->AddComponent<CompassButton>();
    ASSERT_EQ(compass->counterObject.get(), counter);
    ASSERT_EQ(compass->counterText.get(), text);
    Settle(1);
    EXPECT_TRUE(button->activeSelf());
    // `GetPendingRewards` returns 0, so the counter object is switched off.
    EXPECT_FALSE(counter->activeSelf()) << "no pending rewards: the counter stays hidden";
    EXPECT_EQ(text->text(), "7") << "and its text untouched";
    EXPECT_GT(compass->timeTillCounterCheck, 0.9f);

    BriskoCompass::onShowHideCompassUI.Invoke(false);
    EXPECT_FALSE(button->activeSelf());
    // The engine's event carries no value; the forwarder asks `GameServices::Available` itself.
    // The engine is still running, so `true` arrives and the button returns, which also shows that
    // a hidden button keeps listening.
    GameServices::OnServiceAvailabilityChanged.Invoke();
    EXPECT_TRUE(button->activeSelf());
}

}  // namespace
