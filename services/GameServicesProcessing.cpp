// Rounds, statistic changes and mission processing of the missions engine.
#include "services/GameServices.h"

#include <algorithm>
#include <vector>

#include "services/GameServicesConfig.h"
#include "services/GameServicesStats.h"
#include "services/GameServicesUser.h"
#include "services/MissionsCalendar.h"
#include "services/MissionsEnvironment.h"

namespace {

// Statistics are counters fed by the game: wrap instead of overflowing into undefined behaviour.
int64_t WrapAdd(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
// Unsigned subtraction wraps modulo 2^64: the int64_t minimum minus 1 gives the maximum.
int64_t WrapSub(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }

// Day, week and month numbers of one moment. A set's record stores the one that fits its
// recurrence, and a different number later means a new period.
struct PeriodKeys {
    int64_t day, week, month;
};

} // namespace

// A round still open is closed first, with its statistics, missions and save, before the round
// number moves on.
void GameServices::StartRound()
{
    if (!IsInitialized()) {
        return;
    }
    if (user_->roundActive_) {
        EndRound();
    }
    ++user_->round_;
    user_->roundActive_ = true;
}

void GameServices::EndRound()
{
    if (!IsInitialized() || !user_->roundActive_) {
        return;
    }
    // Queued while the round is still active, so "rounds" and the other waiting changes also count
    // toward the per-round values. Clearing roundActive_ before ApplyStatMods would lose them
    // there.
    statMods_.emplace_back("rounds", StatOp::Add, 1);
    ApplyStatMods();
    user_->roundActive_ = false;
    // A refused or failed write keeps the previous file; the next round writes again.
    static_cast<void>(Save());
}

// Only queues the change; statistics and missions stay as they are until ApplyStatMods runs.
// Before initialisation the change is dropped, not kept for later.
void GameServices::AddStatMod(const std::string& name, StatOp op, int64_t amount)
{
    if (IsInitialized()) {
        statMods_.emplace_back(name, op, amount);
    }
}

void GameServices::RefreshStats() { ApplyStatMods(); }

// Applies the queue in the order it was filled, then evaluates the missions, even when the queue
// was empty, since time alone can open or close a set.
void GameServices::ApplyStatMods()
{
    if (!IsInitialized()) {
        return;
    }
    // Read once, so that a whole batch counts for the same day even if midnight passes meanwhile.
    const int64_t today = MissionsCalendar::DayNumber(MissionsEnvironment::Get().Now());
    // Changes queued by the processing below wait for the next application.
    while (!statMods_.empty()) {
        // Moved out before pop_front, which destroys the queue's own element.
        const StatMod change = std::move(statMods_.front());
        statMods_.pop_front();
        ApplyOneChange(change, today);
    }
    ProcessAchievements();
}

// Updates a statistic together with its three companions: the amount in the current round, the
// number of days with a change and the run of consecutive days. The companions live in the same
// container under the name plus a suffix.
void GameServices::ApplyOneChange(const StatMod& change, int64_t today)
{
    auto& stats = user_->stats_;
    const auto companion = [&](const char* suffix) -> UserStat& {
        return stats.try_emplace(change.name_ + suffix, 0, 0).first->second;
    };
    UserStat& perRound = companion(UserStat::PER_ROUND_SUFFIX);
    UserStat& days = companion(UserStat::FOR_DAYS_SUFFIX);
    UserStat& streak = companion(UserStat::FOR_DAYS_STREAK_SUFFIX);
    const bool inRound = user_->roundActive_;
    // Looked up after the companions are inserted, so those insertions cannot invalidate this
    // iterator.
    const auto found = stats.find(change.name_);

    if (found != stats.end()) {
        UserStat& stat = found->second;
        stat.value_ = change.op_ == StatOp::Set ? change.amount_ : WrapAdd(stat.value_, change.amount_);
        if (inRound) {
            // The first change in a round replaces the old amount. In round 7, Add 3 and Add 4
            // give 3 and then 7; Add 2 in round 8 starts again at 2.
            perRound.value_ = perRound.roundDay_ != user_->round_ || change.op_ == StatOp::Set
                                  ? change.amount_
                                  : WrapAdd(perRound.value_, change.amount_);
        }
        if (days.roundDay_ != today) {
            ++days.value_;
        }
        // Days with changes 100, 101 and 103 give streaks of 1, 2 and 1, while the day count
        // reaches 3. A second change on the same day matches neither branch and leaves the streak
        // alone.
        if (streak.roundDay_ == today - 1) {
            ++streak.value_;
        } else if (streak.roundDay_ < today - 1) {
            streak.value_ = 1;
        }
        stat.roundDay_ = today;
    } else {
        // For a statistic not yet present, Set and Add do the same. The companion references are
        // used after this insertion, so the container must not move its elements.
        stats.emplace(change.name_, UserStat(change.amount_, today));
        perRound.value_ = inRound ? change.amount_ : 0;
        days.value_ = 1;
        streak.value_ = 1;
    }
    // Stamped last, because the comparisons above need the previous values. For the per-round
    // companion roundDay_ holds a round number, for the other two a day number.
    perRound.roundDay_ = user_->round_;
    days.roundDay_ = today;
    streak.roundDay_ = today;
}

void GameServices::ProcessAchievements()
{
    if (!IsInitialized()) {
        return;
    }
    const int64_t now = MissionsEnvironment::Get().Now();
    for (const auto& set : config_->achSets_) {
        ProcessSet(set, now);
    }
    // Runs after all sets, so mission rewards in this pass go by the rank the user had before any
    // promotion.
    Promote();
    user_->lastProcessed_ = now;
}

// Drops an outdated record, evaluates the missions of an active set, and finally clears the
// per-round statistics that completed missions used.
void GameServices::ProcessSet(const AchievementSet& set, int64_t now)
{
    const PeriodKeys keys{MissionsCalendar::DayNumber(now), MissionsCalendar::WeekKey(now),
                          MissionsCalendar::MonthKey(now)};
    const std::string setId = set.id_.value_or(std::string());
    auto& records = user_->achs_;

    if (const auto existing = records.find(setId); existing != records.end()) {
        // A Daily record stamped 100 is erased on day 101, which makes its missions available
        // again. A Once record holds 0 and is never compared with a period.
        const int64_t key = existing->second.dayWeekMonth_;
        const bool newPeriod = (set.recurs_ == Recurs::Daily && key != keys.day) ||
                               (set.recurs_ == Recurs::Weekly && key != keys.week) ||
                               (set.recurs_ == Recurs::Monthly && key != keys.month);
        // Past the end the record is erased too, and completions go with it. It is not created
        // again, because the set is no longer active.
        if (newPeriod || now > set.ends_) {
            records.erase(existing);
        }
    }

    std::vector<std::string> perRoundResets;
    if (set.IsActive(now) && !set.achievements_.empty()) {
        for (const auto& mission : set.achievements_) {
            auto [slot, created] = records.try_emplace(setId);
            UserAchSet& record = slot->second;
            // The period is stamped only on creation; later passes compare against it.
            if (created) {
                record.dayWeekMonth_ = set.recurs_ == Recurs::Daily     ? keys.day
                                       : set.recurs_ == Recurs::Weekly  ? keys.week
                                       : set.recurs_ == Recurs::Monthly ? keys.month
                                                                        : 0;
            }
            const std::string missionId = mission.id_.value_or(std::string());
            // A mission completes once per record, so no second event or reward follows until the
            // record is erased.
            if (record.completedAchs_.contains(missionId)) {
                continue;
            }
            UserAch& progress = record.inProgressAchs_[missionId];

            // Conditions are measured in order and stop at the first that fails, so a later
            // condition takes its base only once the earlier ones hold.
            const bool allHold = std::all_of(mission.conditions_.begin(), mission.conditions_.end(),
                                             [&](const Condition& condition) { return ConditionHolds(condition, progress); });
            if (!allHold) {
                continue;
            }

            for (const auto& condition : mission.conditions_) {
                // Only collected here. Zeroing at once would take the value away from later
                // missions of this set that use the same statistic.
                if (condition.stat_ && UserStat::IsPerRound(*condition.stat_)) {
                    perRoundResets.push_back(*condition.stat_);
                }
            }
            UserAch completed;
            completed.date_ = now;
            record.completedAchs_.insert_or_assign(missionId, std::move(completed));
            // Goes through the queue like any other change, so missions that count completions see
            // it at the next ApplyStatMods.
            statMods_.emplace_back("achievements_completed", StatOp::Add, 1);
            if (onMissionComplete.HasHandlers()) {
                onMissionComplete.Invoke(missionId, Text(mission.title_), Text(mission.desc_),
                                         mission.image_.value_or(std::string()));
            }
            if (!mission.rewards_.empty() && OnGrantDigitalProductItem.HasHandlers()) {
                for (const auto& reward : mission.rewards_) {
                    // Only entries for the user's current rank are granted, and there may be
                    // several: with the rewards ("r1", keys, 1), ("r0", coins, 150) and ("r1",
                    // coins, 100), a user on r1 gets the keys and 100 coins. An entry without a
                    // rank id matches nobody.
                    if (reward.rankId_ == user_->rankId_) {
                        OnGrantDigitalProductItem.Invoke(reward.rewardId_.value_or(std::string()), reward.qty_);
                    }
                }
            }
        }
    }
    for (const auto& name : perRoundResets) {
        if (const auto found = user_->stats_.find(name); found != user_->stats_.end()) {
            found->second.value_ = 0;
        }
    }
}

// Measures a plain statistic as growth since the mission first looked at it, and a derived one by
// its current value. It also writes to `progress`, since the first measurement stores the base.
bool GameServices::ConditionHolds(const Condition& condition, UserAch& progress)
{
    const std::string stat = condition.stat_.value_or(std::string());
    const auto found = user_->stats_.find(stat);
    if (found == user_->stats_.end()) {
        // A listed statistic counts from zero once the player gets it.
        const auto& fromZero = config_->stats_;
        if (!UserStat::IsDerived(stat) && std::find(fromZero.begin(), fromZero.end(), stat) != fromZero.end()) {
            progress.statBases_.insert_or_assign(stat, 0);
        }
        // An absent statistic fails under each comparison, including Less and NotEqual.
        return false;
    }
    const int64_t current = found->second.value_;
    if (UserStat::IsDerived(stat)) {
        return condition.Holds(current);
    }
    // try_emplace stores the base only the first time. If the statistic stood at 40 then, the
    // growth is 0, and a GreaterEqual target of 5 holds from 45 on. A listed statistic with base 0
    // already holds at 5.
    const int64_t base = progress.statBases_.try_emplace(stat, current).first->second;
    return condition.Holds(WrapSub(current, base));
}

// Searches from the highest rank down and jumps straight to the first that qualifies. With
// thresholds 0, 1000 and 3000, a value of 3500 takes a user from position 0 to 2, with one event
// and only the reward of position 2.
void GameServices::Promote()
{
    // An unknown rank id gives -1, so any qualifying rank counts as a promotion.
    const int current = config_->RankPosition(user_->rankId_);
    int target = -1;
    for (int i = GetRankCount() - 1; i >= 0; --i) {
        const Rank& rank = config_->ranks_[static_cast<std::size_t>(i)];
        const auto found = rank.stat_ ? user_->stats_.find(*rank.stat_) : user_->stats_.end();
        if (i != current && found != user_->stats_.end() && found->second.value_ >= rank.value_) {
            target = i;
            break;
        }
    }
    // Covers both no match (-1) and a lower match, so a rank is never taken back when its
    // statistic falls.
    if (target <= current) {
        return;
    }
    const Rank& rank = config_->ranks_[static_cast<std::size_t>(target)];
    // Set before the events, so handlers that look up the user's rank see the new one.
    user_->rankId_ = rank.id_.value_or(std::string());
    if (onRankUp.HasHandlers()) {
        onRankUp.Invoke(user_->rankId_, Text(rank.title_), Text(rank.desc_), rank.image_.value_or(std::string()));
    }
    if (OnGrantDigitalProductItem.HasHandlers()) {
        OnGrantDigitalProductItem.Invoke(rank.rewardId_.value_or(std::string()), rank.qty_);
    }
}
