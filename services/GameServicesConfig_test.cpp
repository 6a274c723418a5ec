/*
 * Starts the engine on small JSON definitions through MissionsTestWorld and checks what config()
 * then holds, or which error is reported. The cases cover the expansion of per-rank rewards,
 * rejected value types, date windows, text lookup and the round trip through ToDictionary. The
 * engine is reached through static functions of GameServices, so a test sets up its own world
 * before it calls Start or Initialize.
 */
#include "services/GameServicesConfig.h"

#include <gtest/gtest.h>

#include "services/GameServicesUser.h"
#include "services/MissionsCalendar.h"
#include "services/MissionsTestSupport.h"

namespace {

using json = nlohmann::json;

// Three ranks; the per-rank "reward" form multiplies by 1.5, nothing (1.0) and 0.7.
const char* kRanksLast = R"({
  "achSets": [{"id": "s", "starts": "2026-01-01T00:00:00Z", "ends": "2026-12-31T23:59:59Z",
               "achievements": [{"id": "m", "title": "m.title",
                                 "rewards": [{"rankId": "r1", "rewardId": "keys", "qty": 1}],
                                 "reward": {"rewardId": "coins", "qty": 100},
                                 "conditions": [{"stat": "tricks", "comparison": "GreaterEqual", "value": 5}]}]}],
  "loc": {"en": {"m.title": "Trickster"}},
  "ranks": [{"id": "r0", "stat": "distance_travelled", "value": 0, "multiplier": 1.5},
            {"id": "r1", "stat": "distance_travelled", "value": 1000},
            {"id": "r2", "stat": "distance_travelled", "value": 3000, "multiplier": 0.7}]
})";

std::vector<std::tuple<std::string, std::string, int64_t>> Rewards(const GameServices::Achievement& mission)
{
    std::vector<std::tuple<std::string, std::string, int64_t>> list;
    for (const auto& r : mission.rewards_) {
        list.emplace_back(r.rankId_.value_or("<none>"), r.rewardId_.value_or("<none>"), r.qty_);
    }
    return list;
}

// The JSON puts "achSets" before "ranks", so the per-rank rows can appear only if reading does not
// follow the order of the text. The r0 row is 100 x 1.5 = 150, and r1 has no multiplier and keeps
// 100.
TEST(MissionsDefinitions, RanksAreReadFirstAndPerRankRewardsFollowTheExplicitOnes)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(kRanksLast)) << GameServices::InitializeError();
    const auto& mission = GameServices::config()->achSets_.at(0).achievements_.at(0);
    using Row = std::tuple<std::string, std::string, int64_t>;
    // 100 x 0.7f lands below 70 because the factor is single precision.
    EXPECT_EQ(Rewards(mission), (std::vector<Row>{{"r1", "keys", 1}, {"r0", "coins", 150}, {"r1", "coins", 100},
                                                  {"r2", "coins", 69}}));
    EXPECT_EQ(GameServices::GetRankCount(), 3);
    // The definition holds 0.7 as a double while the accessor hands out single precision, hence
    // the float comparison.
    EXPECT_FLOAT_EQ(GameServices::GetRankMultiplier(2), 0.7f);
    EXPECT_TRUE(GameServices::usingRankingMultiplier);
    EXPECT_EQ(mission.conditions_.at(0).comparison_, GameServices::Comparison::GreaterEqual);
}

TEST(MissionsDefinitions, PerRankFormWithoutQtyOrRewardIdGivesZeroAndEmptyText)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(R"({"ranks": [{"id": "a"}, {"id": "b", "multiplier": 2.0}],
        "achSets": [{"id": "s", "achievements": [{"id": "m", "reward": {}}]}]})"));
    using Row = std::tuple<std::string, std::string, int64_t>;
    EXPECT_EQ(Rewards(GameServices::config()->achSets_[0].achievements_[0]),
              (std::vector<Row>{{"a", "", 0}, {"b", "", 0}}));
}

TEST(MissionsDefinitions, WrongJsonTypesLeaveTheEngineInactiveWithAClearError)
{
    // `errorPart` is searched for inside the error text, so a case pins down the offending key or
    // name without fixing the whole wording.
    struct Case {
        const char* name;
        const char* text;
        const char* errorPart;
    };
    // Cases aimed at sets, "loc" or "stats" include one valid rank, so that they fail on the
    // intended value and not because no rank is defined.
    const Case cases[] = {
        {"integer multiplier", R"({"ranks": [{"id": "a", "multiplier": 2}]})", "multiplier"},
        {"decimal value", R"({"ranks": [{"id": "a", "value": 10.0}]})", "value"},
        {"text qty", R"({"ranks": [{"id": "a", "qty": "5"}]})", "qty"},
        {"number as text", R"({"ranks": [{"id": 7}]})", "id"},
        {"rank not an object", R"({"ranks": ["a"]})", "ranks"},
        {"ranks not an array", R"({"ranks": {"id": "a"}})", "ranks"},
        {"unknown comparison", R"({"ranks": [{"id": "a"}], "achSets": [{"achievements": [{"conditions":
             [{"stat": "x", "comparison": "greaterequal"}]}]}]})", "greaterequal"},
        {"unknown recurs", R"({"ranks": [{"id": "a"}], "achSets": [{"recurs": "Yearly"}]})", "Yearly"},
        {"condition value decimal", R"({"ranks": [{"id": "a"}], "achSets": [{"achievements": [{"conditions":
             [{"stat": "x", "value": 1e3}]}]}]})", "value"},
        {"non-text translation", R"({"ranks": [{"id": "a"}], "loc": {"en": {"t": 1}}})", "t"},
        {"stats not texts", R"({"ranks": [{"id": "a"}], "stats": [1]})", "stats"},
        {"integer too large", R"({"ranks": [{"id": "a", "value": 9223372036854775808}]})", "value"},
        {"not JSON", R"({"ranks": [)", "not valid JSON"},
        {"no rank", R"({"ranks": []})", "no rank"},
        {"empty text", "", "missing or empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the error and the save count of one case out of the
        // next.
        MissionsTestWorld world;
        EXPECT_FALSE(world.Start(c.text));
        EXPECT_FALSE(GameServices::IsInitialized());
        EXPECT_EQ(GameServices::config(), nullptr);
        EXPECT_EQ(GameServices::user(), nullptr);
        EXPECT_NE(GameServices::InitializeError().find(c.errorPart), std::string::npos) << GameServices::InitializeError();
        // Nothing runs half-initialised: rounds, changes and saves do nothing.
        GameServices::StartRound();
        GameServices::AddStatMod("tricks", GameServices::StatOp::Add, 1);
        GameServices::EndRound();
        EXPECT_FALSE(GameServices::Save());
        // EndRound normally saves by itself, so a count of zero covers that path as well as the
        // direct Save call.
        EXPECT_EQ(world.saves, 0);
    }
}

TEST(MissionsDefinitions, MissingResourceIsAClearError)
{
    MissionsTestWorld world;
    auto& env = MissionsEnvironment::Get();
    // Replaces the text loader after the world is set up, so that loading yields no text at all.
    // This differs from the "empty text" case above, where a text is present but empty.
    env.loadText = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_FALSE(GameServices::Initialize("zorbi"));
    EXPECT_NE(GameServices::InitializeError().find("missions.json"), std::string::npos);
}

// The sets cover a missing end, a missing start, numeric offsets, short date forms and texts that
// are no dates. Unreadable dates do not stop the start; they become the minimum date.
TEST(MissionsDefinitions, SetWindowsFromDates)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(R"({"ranks": [{"id": "a"}], "achSets": [
        {"id": "no-ends", "starts": "2026-01-01T00:00:00Z"},
        {"id": "no-starts", "ends": "2026-06-30T00:00:00.0000000Z"},
        {"id": "offset", "starts": "2026-03-01T02:00:00+02:00", "ends": "2026-03-01T10:30:00.5-01:30"},
        {"id": "plain", "starts": "2026-03-01", "ends": "2026-03-01T12:00:00"},
        {"id": "junk", "starts": "tomorrow", "ends": "2026-13-01T00:00:00Z"}]})"));
    const auto& sets = GameServices::config()->achSets_;
    // Builds times in March 2026 only; other months call FromUtc directly.
    const auto at = [](int d, int h, int m = 0) { return MissionsCalendar::FromUtc(2026, 3, d, h, m); };
    EXPECT_FALSE(sets[0].IsActive(at(2, 12))); // never active without an end
    EXPECT_TRUE(sets[1].IsActive(MissionsCalendar::FromUtc(1, 1, 1)));
    EXPECT_TRUE(sets[1].IsActive(MissionsCalendar::FromUtc(2026, 6, 30)));
    // The end is inclusive, so the set is active at the exact end tick and inactive one tick
    // later.
    EXPECT_FALSE(sets[1].IsActive(MissionsCalendar::FromUtc(2026, 6, 30) + 1));
    // A numeric offset is converted to UTC: 02:00+02:00 is midnight, 10:30:00.5-01:30 is 12:00:00.5.
    EXPECT_EQ(sets[2].starts_, at(1, 0));
    // Half a second is 5,000,000 ticks, as a second has 10,000,000.
    EXPECT_EQ(sets[2].ends_, at(1, 12) + 5'000'000);
    // A date without a time means midnight, and a time without an offset is taken as UTC.
    EXPECT_EQ(sets[3].starts_, at(1, 0));
    EXPECT_EQ(sets[3].ends_, at(1, 12));
    EXPECT_EQ(sets[4].starts_, MissionsCalendar::MIN_TICKS);
    EXPECT_EQ(sets[4].ends_, MissionsCalendar::MIN_TICKS);
}

// Steps through the lookup order by changing one input at a time: first a language the definitions
// cover, then one they do not, then the latter without any game translation.
TEST(MissionsDefinitions, TextLookupPrefersTheDefinitionsOwnLanguage)
{
    MissionsTestWorld world;
    world.translations = {{"m.title", "Game's trickster"}, {"only.game", "From the game"}};
    ASSERT_TRUE(world.Start(kRanksLast));
    EXPECT_EQ(GameServices::Text("m.title"), "Trickster");
    // When the definitions have a table for the current language, a token missing from it gives
    // the visible marker.
    EXPECT_EQ(GameServices::Text("m.missing"), "!![[ m.missing ]]!!");
    EXPECT_EQ(GameServices::Text(std::nullopt), "");
    // The definitions have no "de" table, so the game's translations are asked, and a token
    // unknown there gives an empty text.
    world.language = "de";
    EXPECT_EQ(GameServices::Text("m.title"), "Game's trickster");
    EXPECT_EQ(GameServices::Text("m.missing"), "");
    world.translations.clear();
    EXPECT_EQ(GameServices::Text("m.title"), "Trickster") << "English rather than a blank";
}

// The JSON changes form but not effect: "reward" is replaced by its expanded rows, and the
// multipliers disappear.
TEST(MissionsDefinitions, WritersReadBackToTheSameEffectiveDefinitions)
{
    MissionsTestWorld world;
    ASSERT_TRUE(world.Start(kRanksLast));
    const json written = GameServices::config()->ToDictionary();
    EXPECT_FALSE(written["ranks"][0].contains("multiplier"));
    EXPECT_FALSE(written["achSets"][0]["achievements"][0].contains("reward"));
    EXPECT_EQ(written["achSets"][0]["starts"], "2026-01-01T00:00:00.0000000Z");
    EXPECT_EQ(written["achSets"][0]["recurs"], "Once");
    EXPECT_EQ(written["achSets"][0]["achievements"][0]["conditions"][0]["comparison"], "GreaterEqual");

    const std::string before = written.dump();
    MissionsTestWorld again;
    ASSERT_TRUE(again.Start(before)) << GameServices::InitializeError();
    // Objects keep their keys sorted, so equal trees give equal dumps and the texts can be
    // compared directly.
    EXPECT_EQ(GameServices::config()->ToDictionary().dump(), before);
    // With every factor back at 1.0 and no "reward" left, a second reading cannot multiply again:
    // 150 stays 150 and 69 stays 69.
    for (const auto& rank : GameServices::config()->ranks_) {
        EXPECT_EQ(rank.multiplier, 1.0);
    }
}

} // namespace
