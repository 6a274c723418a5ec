#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "services/GameServices.h"
#include "services/GameServicesUser.h"

/// One queued statistic change.
class GameServices::StatMod {
public:
    StatMod(std::string name, StatOp op, int64_t amount) : name_(std::move(name)), op_(op), amount_(amount) {}

    std::string name_;
    StatOp op_;
    int64_t amount_;
};

/// The user's statistics as the game reads and changes them: reads see applied values only,
/// `Add` and `Set` queue changes for the next application.
class GameServices::StatsCollection {
public:
    explicit StatsCollection(std::map<std::string, UserStat>& stats) : stats_(stats) {}

    /// The value of a statistic that must exist; throws `std::out_of_range` when it does not.
    [[nodiscard]] int64_t operator[](const std::string& name) const { return stats_.at(name).value_; }
    /// False and 0 when the statistic is missing.
    [[nodiscard]] bool TryGetValue(const std::string& name, int64_t& value) const
    {
        const auto it = stats_.find(name);
        value = it == stats_.end() ? 0 : it->second.value_;
        return it != stats_.end();
    }
    void Add(const std::string& name, int64_t amount) { AddStatMod(name, StatOp::Add, amount); }
    void Set(const std::string& name, int64_t amount) { AddStatMod(name, StatOp::Set, amount); }

private:
    std::map<std::string, UserStat>& stats_;
};
