#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/GameServices.h"

// The definitions records of the missions engine, read from the JSON of "missions.json" and
// written back to the same tree. Readers throw `std::invalid_argument` with the offending key
// when a value has the wrong JSON type (integer fields need integer form, "multiplier" needs
// a decimal point or exponent) or an enum member name is unknown. Absent keys keep defaults;
// unknown keys are ignored. Texts are none when absent or null.

/// One rank of the rank-up path; its position in `Config::ranks_` is the rank number.
class GameServices::Rank {
public:
    Rank() = default;
    explicit Rank(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const; ///< writes no "multiplier"

    std::optional<std::string> id_;
    std::optional<std::string> title_, desc_; ///< localisation tokens
    std::optional<std::string> stat_;         ///< statistic that decides the rank
    int64_t value_ = 0;                       ///< qualifying threshold (stat >= value)
    std::optional<std::string> rewardId_;     ///< granted on reaching the rank ("coins", "keys")
    int64_t qty_ = 0;
    std::optional<std::string> image_;
    double multiplier = 1.0; ///< factor of the per-rank "reward" form
};

/// An entry of the reward-kind catalogue (not used by processing).
class GameServices::Reward {
public:
    Reward() = default;
    explicit Reward(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const;

    std::optional<std::string> id_, title_;
};

/// One condition of a mission: statistic, comparison, target.
class GameServices::Condition {
public:
    Condition() = default;
    explicit Condition(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const;
    /// Whether `value` stands in the comparison to the target.
    [[nodiscard]] bool Holds(int64_t value) const;

    std::optional<std::string> stat_;
    Comparison comparison_ = Comparison::Equal;
    int64_t value_ = 0;
};

/// What a mission grants to users on one rank.
class GameServices::AchReward {
public:
    AchReward() = default;
    explicit AchReward(const nlohmann::json& object);
    AchReward(std::optional<std::string> rankId, std::optional<std::string> rewardId, int64_t qty);
    [[nodiscard]] nlohmann::json ToDictionary() const;

    std::optional<std::string> rankId_, rewardId_;
    int64_t qty_ = 0;
};

/// One mission. The per-rank "reward" form reads the ranks through `GetRankID` and
/// `GetRankMultiplier`, so the ranks must be in place before missions are read.
class GameServices::Achievement {
public:
    Achievement() = default;
    explicit Achievement(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const; ///< every entry under "rewards", no "reward"

    std::optional<std::string> id_, title_, desc_;
    std::vector<Condition> conditions_; ///< all must hold; none completes at once
    std::vector<AchReward> rewards_;    ///< explicit entries first, then the per-rank ones
    std::optional<std::string> image_;
};

/// A group of missions with a window (both ends inclusive, UTC ticks) and a recurrence.
class GameServices::AchievementSet {
public:
    AchievementSet() = default;
    explicit AchievementSet(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const;
    /// starts <= now <= ends.
    [[nodiscard]] bool IsActive(int64_t now) const { return starts_ <= now && now <= ends_; }

    std::optional<std::string> id_, name_;
    int64_t starts_ = 0; ///< absent or unreadable: the minimum date
    int64_t ends_ = 0;   ///< absent or unreadable: the minimum date, so never active
    Recurs recurs_ = Recurs::Once;
    std::vector<Achievement> achievements_;
};

/// Display texts of one language.
class GameServices::Language {
public:
    Language() = default;
    explicit Language(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const;
    /// The token's text, or "!![[ " + token + " ]]!!" when missing.
    [[nodiscard]] std::string Get(const std::string& token) const;

    std::map<std::string, std::string> text_;
};

/// The definitions' own tables by language code.
class GameServices::Localisation {
public:
    Localisation() = default;
    explicit Localisation(const nlohmann::json& object);
    [[nodiscard]] nlohmann::json ToDictionary() const;

    std::map<std::string, Language> langs_;
};

/// The whole definitions text.
class GameServices::Config {
public:
    /// Fills this (new, empty) configuration from the top-level object, taking the keys in the
    /// order ranks, rewards, achSets, stats, loc. It must already be the engine's `config_`,
    /// since missions read the ranks through the engine's accessors.
    void Setup(const nlohmann::json& top);
    [[nodiscard]] nlohmann::json ToDictionary() const;
    /// Position of the rank with that id; -1 when none has it.
    [[nodiscard]] int RankPosition(const std::string& id) const;

    std::vector<Rank> ranks_;
    std::vector<Reward> rewards_;
    std::vector<AchievementSet> achSets_;
    std::vector<std::string> stats_; ///< statistics that count from zero
    Localisation loc_;
};

/// Member name of an enum value as the definitions write it.
[[nodiscard]] const char* ToString(GameServices::Recurs value);
[[nodiscard]] const char* ToString(GameServices::Comparison value);
