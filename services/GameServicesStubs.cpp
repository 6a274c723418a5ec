// The rows the missions screens show: the current rank, the rank list and the active missions.
#include "services/GameServices.h"

#include "services/GameServicesConfig.h"
#include "services/GameServicesUser.h"
#include "services/MissionsEnvironment.h"

namespace {

// Subtracts as unsigned, where overflow wraps round, because signed overflow is undefined
// behaviour. The lowest int64 minus 1 gives the highest instead of leaving the result open to the
// compiler.
int64_t WrapSub(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }

} // namespace

// Calls the delegate at most once, before returning. Progress is measured from the current rank's
// threshold: with ranks at 1000 and 3000 and a statistic of 1500, it passes value 500, toNext 2000
// and progress 0.25.
void GameServices::CreateRankStub(const RankStubDelegate& stub)
{
    if (!IsInitialized()) {
        return;
    }
    // A negative position means the stored rank id is not in the definitions. There is then no row
    // to show, and the index below would be out of bounds.
    const int current = config_->RankPosition(user_->rankId_);
    if (current < 0) {
        return;
    }
    const Rank& rank = config_->ranks_[static_cast<std::size_t>(current)];
    const std::string title = Text(rank.title_);
    const std::string desc = Text(rank.desc_);
    // The last rank has no successor to measure against, so it gets a full bar with both numbers
    // at 0.
    if (current + 1 >= GetRankCount()) {
        stub(current, title, desc, 1.0f, 0, 0);
        return;
    }
    const Rank& next = config_->ranks_[static_cast<std::size_t>(current + 1)];
    const int64_t toNext = WrapSub(next.value_, rank.value_);
    // The statistic comes from the current rank, not the next. A rank without one and a user
    // without that statistic both end up at end() and show an empty bar.
    const auto found = rank.stat_ ? user_->stats_.find(*rank.stat_) : user_->stats_.end();
    if (found == user_->stats_.end()) {
        stub(current, title, desc, 0.0f, 0, toNext);
        return;
    }
    const int64_t value = WrapSub(found->second.value_, rank.value_);
    // Two ranks on one threshold leave nothing to go: the bar is full rather than infinite.
    const float progress = toNext != 0 ? static_cast<float>(value) / static_cast<float>(toNext) : 1.0f;
    stub(current, title, desc, progress, value, toNext);
}

// Reports the size first so the receiver can prepare its list, then passes one row per rank in
// definition order. A rank without a reward gives an empty reward id.
void GameServices::CreateOtherRankStubs(const std::function<void(int)>& listSize, const OtherRankStubDelegate& stub)
{
    if (!IsInitialized()) {
        return;
    }
    listSize(GetRankCount());
    for (int i = 0; i < GetRankCount(); ++i) {
        const Rank& rank = config_->ranks_[static_cast<std::size_t>(i)];
        stub(i, Text(rank.title_), Text(rank.desc_), rank.value_, rank.rewardId_.value_or(std::string()), rank.qty_);
    }
}

// Besides building rows this can change the user's progress: it processes missions first and may
// store base values below.
void GameServices::CreateAchievementStubs(const std::function<void(int)>& listSize, const AchievementStubsDelegate& stub)
{
    if (!IsInitialized()) {
        return;
    }
    // Has to run before the rows are built, so that expired periods are restarted, finished
    // missions count as completed and the records read below exist.
    ProcessAchievements();
    const int64_t now = MissionsEnvironment::Get().Now();
    int total = 0;
    for (const auto& set : config_->achSets_) {
        total += static_cast<int>(set.achievements_.size());
    }
    listSize(total);

    for (const auto& set : config_->achSets_) {
        if (!set.IsActive(now) || set.achievements_.empty()) {
            continue;
        }
        // Processing above made a record for every active set with missions.
        UserAchSet& record = user_->achs_[set.id_.value_or(std::string())];
        for (const auto& mission : set.achievements_) {
            std::vector<std::string> rewards;
            std::vector<int> qtys;
            for (const auto& reward : mission.rewards_) {
                rewards.push_back(reward.rewardId_.value_or(std::string()));
                // Keeps the low 32 bits, so a quantity of 2^32 + 5 is passed as 5.
                qtys.push_back(static_cast<int>(static_cast<uint32_t>(reward.qty_)));
            }
            const std::string title = Text(mission.title_);
            const std::string desc = Text(mission.desc_);
            const std::string image = mission.image_.value_or(std::string());
            const std::string missionId = mission.id_.value_or(std::string());
            if (record.completedAchs_.contains(missionId)) {
                stub(title, desc, 1.0f, rewards, qtys, image);
                continue;
            }
            const auto progress = record.inProgressAchs_.find(missionId);
            // Without a progress record no condition has been looked at yet, so the row starts at
            // zero.
            if (progress == record.inProgressAchs_.end()) {
                stub(title, desc, 0.0f, rewards, qtys, image);
                continue;
            }
            float sum = 0.0f;
            int count = 0;
            for (const auto& condition : mission.conditions_) {
                const std::string stat = condition.stat_.value_or(std::string());
                const auto found = user_->stats_.find(stat);
                float ratio = 0.0f;
                // Per-round conditions and statistics the user does not have keep the ratio 0, yet
                // still count in the average.
                if (!UserStat::IsPerRound(stat) && found != user_->stats_.end()) {
                    int64_t value = found->second.value_;
                    if (!UserStat::IsDerived(stat)) {
                        // Stores the current value as the base if there is none, and leaves an
                        // existing base alone. A new condition therefore shows 0, while a value of
                        // 140 over a base of 40 counts as 100. Derived statistics skip this and
                        // compare their whole value.
                        const int64_t base = progress->second.statBases_.try_emplace(stat, value).first->second;
                        value = WrapSub(value, base);
                    }
                    const int64_t target = condition.value_;
                    switch (condition.comparison_) {
                    case Comparison::Equal: ratio = value == target ? 1.0f : 0.0f; break;
                    case Comparison::NotEqual: ratio = value != target ? 1.0f : 0.0f; break;
                    case Comparison::Greater:
                    case Comparison::GreaterEqual:
                        // A target of 0 cannot be divided by, so the bar is full or empty
                        // according to whether the condition holds.
                        ratio = target != 0 ? static_cast<float>(value) / static_cast<float>(target)
                                            : (condition.Holds(value) ? 1.0f : 0.0f);
                        break;
                    case Comparison::Less:
                    case Comparison::LessEqual: ratio = value < target ? 1.0f : 0.0f; break;
                    }
                }
                sum += ratio;
                ++count;
            }
            // The bar is the plain mean of the condition ratios: 1.0 and 0.4 give 0.7. A mission
            // without conditions would divide by zero, so it is given 0.
            stub(title, desc, count == 0 ? 0.0f : sum / static_cast<float>(count), rewards, qtys, image);
        }
    }
}
