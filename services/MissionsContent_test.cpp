// The shipped "missions.json" loads and holds what the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "services/GameServicesConfig.h"
#include "services/MissionsTestSupport.h"

namespace {

// Accepts a base name or a base name with one period suffix. A statistic that the shipped missions
// start to use must be in this set, or the tests below fail.
bool IsFedStatistic(const std::string& name)
{
    static const std::set<std::string> fed = {
        "distance_travelled", "coins_collected", "keys_collected", "grinds", "tricks", "helicopter_rides",
        "rounds", "logged_in", "achievements_completed", "crash_landing", "crash_hazard", "crash_environment",
        "crash_skid", "crash_fall", "crash_pedestrian", "crash_vehicle", "crash_landontrick", "crash_hydrant",
        "crash_outofbounds"};
    for (const char* suffix : {"_per_round", "_days", "_day_streak"}) {
        const std::string s = suffix;
        // Only one suffix is taken off: "crash_fall_per_round" is looked up as "crash_fall", while
        // "grinds_days_per_round" leaves "grinds_days" and is refused. The size test keeps the
        // base from being empty.
        if (name.size() > s.size() && name.ends_with(s)) {
            return fed.contains(name.substr(0, name.size() - s.size()));
        }
    }
    return fed.contains(name);
}

TEST(MissionsContent, ShippedDefinitionsLoadAndAreComplete)
{
    MissionsTestWorld world;
    // Set before `Initialize` so that the definitions come from the game's real resources; the
    // other hooks are left as they are.
    MissionsEnvironment::Get().loadText = MissionsEnvironment::Defaults().loadText;
    // Must be an ASSERT, since the configuration is dereferenced on the next line.
    ASSERT_TRUE(GameServices::Initialize("zorbi")) << GameServices::InitializeError();
    const auto& config = *GameServices::config();
    const auto& english = config.loc_.langs_.at("en");
    // Fails both for a token that is not set and for one that has no English text.
    const auto hasText = [&](const std::optional<std::string>& token) {
        return token && english.text_.contains(*token);
    };

    // Stops the test here if ranks are missing, because `front()` on an empty vector is undefined.
    ASSERT_GE(config.ranks_.size(), 2u);
    EXPECT_EQ(config.ranks_.front().value_, 0); // a new user holds the first rank
    for (std::size_t i = 0; i < config.ranks_.size(); ++i) {
        const auto& rank = config.ranks_[i];
        SCOPED_TRACE(rank.id_.value_or("?"));
        EXPECT_TRUE(hasText(rank.title_) && hasText(rank.desc_));
        EXPECT_EQ(rank.stat_, "distance_travelled");
        // The first rank has no predecessor. From the second on the threshold must rise strictly,
        // so two ranks with equal values fail.
        if (i > 0) {
            EXPECT_GT(rank.value_, config.ranks_[i - 1].value_);
        }
    }

    std::set<GameServices::Recurs> kinds;
    // Declared outside the loop over the sets, so a mission id must be unique across all of them
    // and not just within its own.
    std::set<std::string> ids;
    for (const auto& set : config.achSets_) {
        kinds.insert(set.recurs_);
        EXPECT_TRUE(set.IsActive(world.now)) << set.id_.value_or("?");
        for (const auto& mission : set.achievements_) {
            SCOPED_TRACE(mission.id_.value_or("?"));
            EXPECT_TRUE(ids.insert(mission.id_.value_or("")).second);
            EXPECT_TRUE(hasText(mission.title_) && hasText(mission.desc_));
            EXPECT_FALSE(mission.conditions_.empty());
            for (const auto& condition : mission.conditions_) {
                EXPECT_TRUE(IsFedStatistic(condition.stat_.value_or(""))) << condition.stat_.value_or("");
            }
            // One reward for each rank: adding a rank to the definitions means adding a reward to
            // every mission as well.
            EXPECT_EQ(mission.rewards_.size(), config.ranks_.size());
            for (const auto& reward : mission.rewards_) {
                EXPECT_TRUE(reward.rewardId_ == "coins" || reward.rewardId_ == "keys");
                EXPECT_GT(reward.qty_, 0);
            }
        }
    }
    // Compares whole sets, so a kind that is missing fails just as an unexpected one does.
    EXPECT_EQ(kinds, (std::set<GameServices::Recurs>{GameServices::Recurs::Once, GameServices::Recurs::Daily,
                                                     GameServices::Recurs::Weekly}));
    for (const auto& name : config.stats_) {
        EXPECT_TRUE(IsFedStatistic(name)) << name;
    }
}

TEST(MissionsContent, EveryLanguageOfTheGameHasEveryMissionText)
{
    MissionsTestWorld world;
    MissionsEnvironment::Get().loadText = MissionsEnvironment::Defaults().loadText;
    ASSERT_TRUE(GameServices::Initialize("zorbi")) << GameServices::InitializeError();
    const auto& langs = GameServices::config()->loc_.langs_;
    const auto& english = langs.at("en").text_;
    // English is in the list too, which catches empty texts in the reference language itself.
    for (const std::string code : {"en", "cs", "zh-CN", "ja", "fr", "de", "ko", "it", "ru", "zh-TW", "sv", "da", "vi",
                                   "id", "th", "es", "no", "pt-PT"}) {
        SCOPED_TRACE(code);
        // An ASSERT because `at(code)` below would throw for a missing language.
        ASSERT_TRUE(langs.contains(code));
        const auto& texts = langs.at(code).text_;
        for (const auto& [token, text] : english) {
            EXPECT_FALSE(!texts.contains(token) || texts.at(token).empty()) << token;
        }
        // Once every English token has been found, equal sizes prove that the language has no
        // extra ones.
        EXPECT_EQ(texts.size(), english.size()) << "a token English lacks";
    }
}

TEST(MissionsContent, TheWeeklyPedestrianMissionCompletesAtTheThirdPedestrianCrashOfTheWeek)
{
    MissionsTestWorld world;
    MissionsEnvironment::Get().loadText = MissionsEnvironment::Defaults().loadText;
    ASSERT_TRUE(GameServices::Initialize("zorbi")) << GameServices::InitializeError();
    std::vector<std::string> completed;
    // The hook holds `completed` by reference, so it has to be removed before that vector goes
    // away. Between here and the removal only EXPECT is used, as a failed ASSERT would return
    // early and leave the hook behind.
    const int hook = GameServices::onMissionComplete.Add(
        [&](const std::string& id, const std::string&, const std::string&, const std::string&) {
            completed.push_back(id);
        });
    // Counts this one mission, since the same rounds may complete others.
    const auto done = [&] { return std::ranges::count(completed, std::string("weekly.pedestrians")); };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        GameServices::StartRound();
        // What the stat feed queues for a run that ended against a pedestrian.
        GameServices::AddStatMod("crash_pedestrian", GameServices::StatOp::Add, 1);
        GameServices::EndRound();
        // Checked after each round, expecting 0, 0 and then 1, so completing too early or twice
        // fails as well.
        EXPECT_EQ(done(), round == 3 ? 1 : 0);
    }
    GameServices::onMissionComplete.Remove(hook);
}

} // namespace
