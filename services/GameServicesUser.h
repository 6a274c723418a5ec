#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "services/GameServices.h"
#include "services/ProgressStream.h"

// The records of the progress file. Each `Save` writes the current version; each constructor
// from a reader reads a version byte and the layout of that version. A version this build
// does not know throws (a later build's file cannot be located field by field), and so does
// a record that ends early or holds a date outside the calendar: the file layer then tries
// the temporary copy and the backup.

/// One mission's progress: completion date, or the base values its conditions count from.
class GameServices::UserAch {
public:
    static constexpr uint8_t Version = 2;

    UserAch() = default;
    explicit UserAch(ProgressReader& in);
    void Save(ProgressWriter& out) const;

    int64_t date_ = 0;                         ///< completion time (UTC ticks); minimum when in progress
    std::map<std::string, int64_t> statBases_; ///< in-progress records only
};

/// One achievement set's progress in its current period.
class GameServices::UserAchSet {
public:
    static constexpr uint8_t Version = 3;

    UserAchSet() = default;
    explicit UserAchSet(ProgressReader& in);
    void Save(ProgressWriter& out) const;

    std::map<std::string, UserAch> completedAchs_;
    std::map<std::string, UserAch> inProgressAchs_;
    int64_t dayWeekMonth_ = 0; ///< day number, week key or month key; 0 for Once sets
};

/// One statistic.
class GameServices::UserStat {
public:
    static constexpr uint8_t Version = 1;
    static constexpr const char* PER_ROUND_SUFFIX = "_per_round";
    static constexpr const char* FOR_DAYS_SUFFIX = "_days";
    static constexpr const char* FOR_DAYS_STREAK_SUFFIX = "_day_streak";

    UserStat() = default;
    UserStat(int64_t value, int64_t roundDay) : value_(value), roundDay_(roundDay) {}
    explicit UserStat(ProgressReader& in);
    void Save(ProgressWriter& out) const;

    /// Whether the name is a companion the engine derives ("_per_round", "_days", "_day_streak").
    [[nodiscard]] static bool IsDerived(const std::string& name);
    [[nodiscard]] static bool IsPerRound(const std::string& name);

    int64_t value_ = 0;
    int64_t roundDay_ = 0; ///< day number of the last change; round number for "_per_round"
};

/// The player's whole missions progress: the plain content of "user-missions.dat".
class GameServices::User {
public:
    static constexpr uint32_t Magic = 0xFA117800;
    static constexpr uint8_t Version = 1;

    User() = default;
    /// Throws on a wrong magic or version too: such a file is not this game's progress.
    explicit User(ProgressReader& in);
    void Save(ProgressWriter& out) const;

    std::string uuid_;
    std::string rankId_;
    int64_t round_ = 0;
    bool roundActive_ = false;
    std::map<std::string, UserStat> stats_;
    std::map<std::string, UserAchSet> achs_;
    int64_t lastProcessed_ = 0; ///< UTC ticks
};
