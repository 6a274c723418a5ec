/*
 * Drives the missions service through simulated play and checks what is left behind: statistics,
 * set records, completed missions, grants, the rank and the number of saves. The helpers build the
 * definitions as JSON text, MissionsTestWorld supplies the clock and the files, and
 * MissionsEventLog notes events in the order they arrive. Statistic changes are queued first and
 * take effect at EndRound or ApplyStatMods, so checks on new values come after one of these. The
 * service is reached through static functions, so each test or table case starts a world of its
 * own.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/GameServicesConfig.h"
#include "services/GameServicesStats.h"
#include "services/GameServicesUser.h"
#include "services/MissionsCalendar.h"
#include "services/MissionsTestSupport.h"

namespace {

using json = nlohmann::json;
using Op = GameServices::StatOp;

// Thresholds rise with the position, and the reward differs from rank to rank, so a log entry
// tells which rank was reached. A distance of 5000 qualifies for r0, r1 and r2 but not for r3 at
// 6000.
json Ranks()
{
    return json::parse(R"([
        {"id": "r0", "title": "r0.t", "stat": "distance_travelled", "value": 0, "rewardId": "coins", "qty": 0},
        {"id": "r1", "title": "r1.t", "stat": "distance_travelled", "value": 1000, "rewardId": "coins", "qty": 100},
        {"id": "r2", "title": "r2.t", "stat": "distance_travelled", "value": 3000, "rewardId": "keys", "qty": 2},
        {"id": "r3", "title": "r3.t", "stat": "distance_travelled", "value": 6000, "rewardId": "keys", "qty": 5}])");
}

// The start is fixed at 2020 and the default end at 2030, so the set is active at the 2026 times
// used here. A test that needs another start has to patch the JSON afterwards.
json Set(const std::string& id, const std::string& recurs, json missions, const std::string& ends = "2030-01-01T00:00:00Z")
{
    return {{"id", id}, {"recurs", recurs}, {"starts", "2020-01-01T00:00:00Z"}, {"ends", ends},
            {"achievements", std::move(missions)}};
}

// With an empty condition array the mission completes at the first processing that reaches it,
// which makes it a simple probe for whether a set was processed.
json Mission(const std::string& id, json conditions, json rewards = json::array())
{
    return {{"id", id}, {"title", id + ".t"}, {"conditions", std::move(conditions)}, {"rewards", std::move(rewards)}};
}

json Cond(const std::string& stat, const std::string& comparison, int64_t value)
{
    return {{"stat", stat}, {"comparison", comparison}, {"value", value}};
}

// The stats array lists the statistics whose missions count from zero; one left out counts from
// the value first seen. Without it, a single round could not satisfy a mission on a fresh
// statistic.
std::string Definitions(json sets, json stats = json::array())
{
    return json{{"ranks", Ranks()}, {"achSets", std::move(sets)}, {"stats", std::move(stats)}}.dump();
}

// Uses at(), so a missing statistic throws and fails the test instead of silently creating a zero
// entry in the user's map.
const GameServices::UserStat& Stat(const std::string& name) { return GameServices::user()->stats_.at(name); }

// Plays one complete round. The changes are queued in the order given and applied by EndRound,
// which also processes missions and saves. An empty list is useful too: it applies what earlier
// processing has queued.
void Round(std::initializer_list<std::tuple<const char*, Op, int64_t>> changes)
{
    GameServices::StartRound();
    for (const auto& [name, op, amount] : changes) {
        GameServices::AddStatMod(name, op, amount);
    }
    GameServices::EndRound();
}

TEST(MissionsStatChanges, RoundsKeepPerRoundDayAndStreakCompanions)
{
    struct Case {
        const char* name;
        bool inRound;
        std::vector<std::pair<Op, int64_t>> changes;
        int64_t value, perRound;
    };
    // Changes apply in queue order, so 5 followed by a Set of 10 gives 10, not 15. Outside a round
    // the total still moves to 5, but the per-round companion is created with 0.
    const Case cases[] = {
        {"two adds in a round", true, {{Op::Add, 5}, {Op::Add, 3}}, 8, 8},
        {"add then set in a round", true, {{Op::Add, 5}, {Op::Set, 10}}, 10, 10},
        {"first change outside a round", false, {{Op::Add, 5}}, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MissionsTestWorld world;
        ASSERT_TRUE(world.Start(Definitions(json::array())));
        if (c.inRound) {
            GameServices::StartRound();
        }
        for (const auto& [op, amount] : c.changes) {
            GameServices::AddStatMod("tricks", op, amount);
        }
        EXPECT_FALSE(GameServices::user()->stats_.contains("tricks")); // queued, not applied
        // EndRound applies the queue itself; with no round open it would return without touching
        // it, so that case has to call ApplyStatMods directly.
        c.inRound ? GameServices::EndRound() : GameServices::ApplyStatMods();
        EXPECT_EQ(Stat("tricks").value_, c.value);
        EXPECT_EQ(Stat("tricks_per_round").value_, c.perRound);
        EXPECT_EQ(Stat("tricks_days").value_, 1);
        EXPECT_EQ(Stat("tricks_day_streak").value_, 1);
        int64_t read = 0;
        EXPECT_TRUE(GameServices::Stats().TryGetValue("tricks", read));
        EXPECT_EQ(read, c.value);
        // A missing name is reported in two ways: TryGetValue returns false and sets the output to
        // 0, while the index operator throws.
        EXPECT_FALSE(GameServices::Stats().TryGetValue("nothing", read));
        EXPECT_THROW(static_cast<void>(GameServices::Stats()["nothing"]), std::out_of_range);
    }
}

// The total runs on, 4 + 6 = 10, while the companion holds the last round's 6. Its roundDay_
// stores round number 2 rather than a day, which is how a new round is told from the current one.
TEST(MissionsStatChanges, PerRoundCompanionRestartsInEachRound)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(Definitions(json::array())));
    Round({{"tricks", Op::Add, 4}});
    Round({{"tricks", Op::Add, 6}});
    EXPECT_EQ(Stat("tricks").value_, 10);
    EXPECT_EQ(Stat("tricks_per_round").value_, 6);
    EXPECT_EQ(Stat("tricks_per_round").roundDay_, 2);
    EXPECT_EQ(Stat("rounds").value_, 2);
}

TEST(MissionsStatChanges, DaysAndStreakFollowTheCalendar)
{
    MissionsTestWorld world;
    const int64_t d = MissionsCalendar::FromUtc(2026, 3, 2, 12);
    world.now = d;
    ASSERT_TRUE(world.Start(Definitions(json::array())));
    // Two changes on day 0, two on day 1, then one on day 3. A second change on the same day
    // counts nothing new. Skipping day 2 drops the streak from 2 to 1, while the count of distinct
    // days goes on to 3.
    const int64_t offsets[] = {0, 0, 1, 1, 3};
    const int64_t streaks[] = {1, 1, 2, 2, 1};
    const int64_t days[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
        world.now = d + offsets[i] * Ticks::PER_DAY;
        GameServices::AddStatMod("grinds", Op::Add, 1);
        GameServices::ApplyStatMods();
        EXPECT_EQ(Stat("grinds_day_streak").value_, streaks[i]) << i;
        EXPECT_EQ(Stat("grinds_days").value_, days[i]) << i;
    }

    // The 366th day of a leap year and the next 1 January share a day number.
    world.now = MissionsCalendar::FromUtc(2024, 12, 31, 20);
    // A fresh statistic is used because the clock has moved back to 2024, before the last change
    // of "grinds".
    GameServices::AddStatMod("crash_vehicle", Op::Add, 1);
    GameServices::ApplyStatMods();
    world.now = MissionsCalendar::FromUtc(2025, 1, 1, 8);
    GameServices::AddStatMod("crash_vehicle", Op::Add, 1);
    GameServices::ApplyStatMods();
    // With a day number of year * 365 + day of year, 2024 * 365 + 366 and 2025 * 365 + 1 are both
    // 739126. The second change is therefore taken as the same day, and both companions stay at 1.
    EXPECT_EQ(Stat("crash_vehicle_days").value_, 1);
    EXPECT_EQ(Stat("crash_vehicle_day_streak").value_, 1);
}

TEST(MissionsSets, WindowsAndRecurrencesRestartProgress)
{
    // A mission without conditions completes at the first processing of each period.
    struct Case {
        const char* recurs;
        int64_t later;   // the second processing
        bool completesAgain;
    };
    // Start runs the first processing at this time, so it fixes the period that the later times
    // are compared with.
    const int64_t start = MissionsCalendar::FromUtc(2026, 3, 2, 12); // a Monday, week 10
    const Case cases[] = {
        {"Daily", MissionsCalendar::FromUtc(2026, 3, 2, 23, 59), false},
        {"Daily", MissionsCalendar::FromUtc(2026, 3, 3, 0, 1), true},
        {"Weekly", MissionsCalendar::FromUtc(2026, 3, 7, 23), false},  // Saturday, same week
        {"Weekly", MissionsCalendar::FromUtc(2026, 3, 8, 1), true},    // Sunday starts week 11
        {"Weekly", MissionsCalendar::FromUtc(2027, 3, 1, 12), false},  // week 10 one year later
        {"Monthly", MissionsCalendar::FromUtc(2026, 3, 31, 23), false},
        {"Monthly", MissionsCalendar::FromUtc(2026, 4, 1, 0), true},
        {"Once", MissionsCalendar::FromUtc(2029, 12, 31, 23), false},
    };
    // Each row gets a new world, as a completion left over from the previous row would hide
    // whether this period restarts.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recurs) + " " + MissionsCalendar::FormatDate(c.later));
        MissionsTestWorld world;
        world.now = start;
        // The log must exist before Start, because the mission already completes during Start and
        // the event is not repeated later.
        MissionsEventLog log;
        ASSERT_TRUE(world.Start(Definitions(json::array({Set("s", c.recurs, json::array({Mission("m", json::array())}))}))));
        EXPECT_EQ(log.entries, std::vector<std::string>{"mission m"});
        world.now = c.later;
        GameServices::ProcessAchievements();
        // One entry means the second processing fell in the same period and found the mission
        // completed. Two mean the period key changed and the set began again. The weekly key
        // carries no year, so week 10 of 2027 matches week 10 of 2026.
        EXPECT_EQ(log.entries.size(), c.completesAgain ? 2u : 1u);
    }
}

TEST(MissionsSets, OutsideTheWindowNothingRunsAndTheRecordGoes)
{
    MissionsTestWorld world;
    world.now = MissionsCalendar::FromUtc(2026, 3, 2, 12);
    MissionsEventLog log;
    // The two windows do not overlap: "s" ends at 18:00 on 2 March and "late" opens at midnight.
    // At noon the first alone is active, and at 01:00 the next day the second alone.
    const json sets = json::array({Set("s", "Once", json::array({Mission("m", json::array())}), "2026-03-02T18:00:00Z"),
                                   Set("late", "Once", json::array({Mission("l", json::array())}))});
    json definitions = json::parse(Definitions(sets));
    // Set() has no parameter for the start, so the text is parsed again and the second set's start
    // is replaced before the definitions are handed over.
    definitions["achSets"][1]["starts"] = "2026-03-03T00:00:00Z";
    ASSERT_TRUE(world.Start(definitions.dump()));
    EXPECT_EQ(log.entries, std::vector<std::string>{"mission m"});
    EXPECT_TRUE(GameServices::user()->achs_.contains("s"));
    EXPECT_FALSE(GameServices::user()->achs_.contains("late"));
    world.now = MissionsCalendar::FromUtc(2026, 3, 3, 1);
    GameServices::ProcessAchievements();
    // Processing removes the record of a set whose window has closed, and with it the completion
    // of "m". The event for "m" was delivered earlier and stays in the log.
    EXPECT_FALSE(GameServices::user()->achs_.contains("s"));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"mission m", "mission l"}));
}

// Conditions are checked in order and checking stops at the first that fails, so a later statistic
// gets its base only once the earlier ones hold. Progress on "grinds" made before the coins are
// collected does not count.
TEST(MissionsConditions, BasesAreTakenWhenEarlierConditionsHold)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(Definitions(json::array({Set(
        "s", "Once",
        json::array({Mission("m", json::array({Cond("coins_collected", "GreaterEqual", 100),
                                               Cond("grinds", "GreaterEqual", 5)}))}))}))));
    Round({{"coins_collected", Op::Add, 40}, {"grinds", Op::Add, 10}});
    // This reference stays usable over the next round because std::map does not move its entries
    // when others change. The last check looks in completedAchs_ instead, since completion may end
    // the life of the in-progress record.
    const auto& progress = GameServices::user()->achs_.at("s").inProgressAchs_.at("m");
    EXPECT_EQ(progress.statBases_.at("coins_collected"), 40); // counts from the first processing that sees it
    EXPECT_FALSE(progress.statBases_.contains("grinds"));     // the coins condition failed first
    // Coins now stand at 140, and 140 - 40 = 100 meets the first condition. That lets the second
    // be looked at for the first time, with its base set to 10 + 3 = 13 and nothing counted yet.
    Round({{"coins_collected", Op::Add, 100}, {"grinds", Op::Add, 3}});
    EXPECT_EQ(progress.statBases_.at("grinds"), 13);
    // Grinds reach 18, and 18 - 13 = 5 meets the second condition.
    Round({{"grinds", Op::Add, 5}});
    EXPECT_TRUE(GameServices::user()->achs_.at("s").completedAchs_.contains("m"));
}

// Listed, the base is 0 and the first 600 coins pass the 500. Not listed, the base becomes 600
// after the first round, so the mission completes in the second at 1100 - 600 = 500. The listed
// mission belongs to a Once set and adds no second entry.
TEST(MissionsConditions, ListedStatisticsCountFromZero)
{
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        MissionsTestWorld world;
        MissionsEventLog log;
        const json sets = json::array(
            {Set("s", "Once", json::array({Mission("m", json::array({Cond("coins_collected", "GreaterEqual", 500)}))}))});
        ASSERT_TRUE(world.Start(Definitions(sets, listed ? json::array({"coins_collected"}) : json::array())));
        Round({{"coins_collected", Op::Add, 600}});
        EXPECT_EQ(log.entries.size(), listed ? 1u : 0u);
        Round({{"coins_collected", Op::Add, 500}});
        EXPECT_EQ(log.entries.size(), 1u);
    }
}

// A per-round condition compares the companion's own value with no base taken off: 9 falls short
// and 10 completes. Completion puts the companion back to 0 but leaves the total at 9 + 10 = 19.
TEST(MissionsConditions, PerRoundMissionCompletesAtTheRoundsEndAndResetsItsCompanion)
{
    MissionsTestWorld world;
    MissionsEventLog log;
    ASSERT_TRUE(world.Start(Definitions(json::array(
        {Set("s", "Once", json::array({Mission("m", json::array({Cond("tricks_per_round", "GreaterEqual", 10)}))}))}))));
    Round({{"tricks", Op::Add, 9}});
    EXPECT_TRUE(log.entries.empty());
    Round({{"tricks", Op::Add, 10}});
    EXPECT_EQ(log.entries, std::vector<std::string>{"mission m"});
    EXPECT_EQ(Stat("tricks_per_round").value_, 0);
    EXPECT_EQ(Stat("tricks").value_, 19);
    // The completion is counted with the next application of changes.
    EXPECT_FALSE(GameServices::user()->stats_.contains("achievements_completed"));
    // A round without changes of its own is enough to apply the queued completion count.
    Round({});
    EXPECT_EQ(Stat("achievements_completed").value_, 1);
}

TEST(MissionsRounds, EndOfRoundCompletesGrantsAndPromotesInOrder)
{
    MissionsTestWorld world;
    // Each grant names the rank it belongs to. The user holds r0 at this point, so the 50 coins
    // and the key are given and the 70 coins for r1 are passed over.
    json rewards = json::array({{{"rankId", "r0"}, {"rewardId", "coins"}, {"qty", 50}},
                                {{"rankId", "r1"}, {"rewardId", "coins"}, {"qty", 70}},
                                {{"rankId", "r0"}, {"rewardId", "keys"}, {"qty", 1}}});
    const json sets = json::array(
        {Set("a", "Daily", json::array({Mission("run", json::array({Cond("rounds", "GreaterEqual", 1)}), rewards),
                                        Mission("far", json::array({Cond("distance_travelled", "Greater", 4000)}),
                                                json::array({{{"rankId", "r0"}, {"rewardId", "coins"}, {"qty", 5}}}))})),
         Set("b", "Once", json::array({Mission("trick", json::array({Cond("tricks", "Equal", 3)}))}))});
    // All three statistics are listed, so they count from zero and one round can meet every
    // condition. With a base taken at first sight, 5000 - 5000 would leave "far" at 0.
    ASSERT_TRUE(world.Start(Definitions(sets, json::array({"distance_travelled", "tricks", "rounds"}))));
    MissionsEventLog log;
    GameServices::StartRound();
    GameServices::AddStatMod("distance_travelled", Op::Add, 5000);
    GameServices::AddStatMod("tricks", Op::Add, 3);
    // Queued changes raise no events and write nothing, although the distance is already enough
    // for a promotion once applied.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(world.saves, 0);
    GameServices::EndRound();
    // Missions set by set and in order, each with the grants of the rank held before the
    // promotion; then one promotion, straight past r1 to the highest qualifying rank.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"mission run", "grant coins 50", "grant keys 1",
                                                     "mission far", "grant coins 5", "mission trick",
                                                     "rank r2", "grant keys 2"}));
    // The applied distance of 5000 lies between 3000 and 6000. The 100 coins of r1 are missing
    // from the log because a rank that is jumped over pays nothing.
    EXPECT_EQ(GameServices::user()->rankId_, "r2");
    EXPECT_FALSE(GameServices::user()->roundActive_);
    // One save covers the whole round, however many missions and promotions it brought.
    EXPECT_EQ(world.saves, 1);
    EXPECT_EQ(world.files[world.Final()], SavedUserBytes());
}

// The queued change is neither applied nor saved, and the round number stays at 0. Callers may
// therefore end a round without first asking whether one is open.
TEST(MissionsRounds, EndRoundWithoutARoundDoesNothing)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(Definitions(json::array())));
    GameServices::AddStatMod("tricks", Op::Add, 1);
    GameServices::EndRound();
    EXPECT_FALSE(GameServices::user()->stats_.contains("tricks"));
    EXPECT_EQ(world.saves, 0);
    EXPECT_EQ(GameServices::user()->round_, 0);
}

TEST(MissionsRounds, GrantsWithoutListenersAreDroppedButMissionsStillComplete)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(Definitions(json::array({Set(
        "s", "Once", json::array({Mission("m", json::array(), json::array({{{"rankId", "r0"}, {"rewardId", "coins"}, {"qty", 5}}}))}))}))));
    // The mission completed during Start, when nobody was listening for grants. Completion does
    // not wait for a listener.
    EXPECT_TRUE(GameServices::user()->achs_.at("s").completedAchs_.contains("m"));
    MissionsEventLog log;
    // Processing again with a listener attached delivers nothing: a completed mission is passed
    // over in the same period, so its grant is not made up later.
    GameServices::ProcessAchievements();
    EXPECT_TRUE(log.entries.empty());
}

} // namespace
