/*
 * Passes the game's leaderboard calls to the platform's game services SDK, which is looked up at
 * each use through `Sdk`. Reports and `Show` first turn the game's key into a platform id with the
 * config's entry. `GetScores` is a chain instead: it loads the scores, then the profiles of their
 * users, and joins both into rows. The rows travel in a shared `ScoreRows` to the callback of a
 * `Global` waiter, so they must be stored before the waiter is released.
 */
#include "services/Leaderboards.h"

#include <map>
#include <memory>
#include <mutex>

#include "core/Global.h"
#include "platform/GameServicesSdk.h"
#include "platform/Platform.h"
#include "services/GameCenter_GPGSConfig.h"
#include "services/GameCenter_GPGSManager.h"

namespace {

// Null while no platform exists, so each caller has to test the result before using it.
platform::GameServicesSdk* Sdk() {
    return platform::Platform::Exists() ? &platform::Platform::Current().gameServices() : nullptr;
}

platform::GameServicesSdk::TimeSpan TimeSpanOf(GKLeaderboardTimeScope scope) {
    using Span = platform::GameServicesSdk::TimeSpan;
    static const std::map<GKLeaderboardTimeScope, Span> timeScopeMap{
        {GKLeaderboardTimeScope::Today, Span::Daily},
        {GKLeaderboardTimeScope::Week, Span::Weekly},
        {GKLeaderboardTimeScope::AllTime, Span::AllTime}};
    const auto it = timeScopeMap.find(scope);
    // A value outside the three named scopes, possible through a cast from int, falls back to the
    // all-time list.
    return it != timeScopeMap.end() ? it->second : Span::AllTime;
}

/// Rows handed from the plugin's answer (any thread) to the waiter's callback.
struct ScoreRows {
    std::mutex mutex;
    // Stays unset until the profiles have arrived. Any earlier exit leaves it so, and that is how
    // `onResult` gets none.
    std::optional<std::vector<LeaderboardScore>> rows;
};

}  // namespace

void Leaderboards::ReportScore(const std::string& leaderboardId, int64_t score, bool setAsDefault,
                               std::function<void(bool)> onComplete) {
    const auto* entry = GameCenter_GPGSConfig::instance().FindLeaderboard(leaderboardId);
    platform::GameServicesSdk* sdk = Sdk();
    // Without a platform `onComplete` is not called either, so a caller must not depend on it to
    // continue.
    if (entry == nullptr || sdk == nullptr) return;
    const std::string id = entry->gpgsID.value_or(std::string());
    sdk->ReportScore(id, score, [onComplete](bool ok) {
        // Calling an empty `std::function` throws, and the header makes an empty callback the
        // default.
        if (onComplete) onComplete(ok);
    });
    // Does not look at the report's outcome: the default changes even when the platform turns the
    // score down.
    if (setAsDefault) sdk->SetDefaultLeaderboard(id);
}

void Leaderboards::ReportTime(const std::string& leaderboardId, float levelTime, bool setAsDefault,
                              std::function<void(bool)> onComplete) {
    // The cast cuts toward zero: 83.4567 seconds become 83456.7 and are reported as 83456.
    ReportScore(leaderboardId, static_cast<int64_t>(levelTime * 1000.0f), setAsDefault, std::move(onComplete));
}

void Leaderboards::Show(const std::string& leaderboardId) {
    const auto* entry = GameCenter_GPGSConfig::instance().FindLeaderboard(leaderboardId);
    platform::GameServicesSdk* sdk = Sdk();
    if (entry == nullptr || sdk == nullptr || !GameCenter_GPGSManager::UserSignedIn()) return;
    sdk->ShowLeaderboard(entry->gpgsID.value_or(std::string()), [](int status) {
        // Acts on this one status only; after any other close the player stays signed in.
        if (status == platform::GameServicesSdk::kStatusNotAuthorized) GameCenter_GPGSManager::SignOut();
    });
}

void Leaderboards::GetScores(const std::string& leaderboardId, bool friendsOnly, GKLeaderboardTimeScope timeScope,
                             int skip, int limit,
                             std::function<void(std::optional<std::vector<LeaderboardScore>>)> onResult) {
    (void)skip;
    auto result = std::make_shared<ScoreRows>();
    // Created before the request because the answer captures its handle. Each path below releases
    // it once, and a new early return must do the same or `onResult` would not run.
    const Global::Waiter waiter = Global::CreateWaiter([result, onResult] {
        std::optional<std::vector<LeaderboardScore>> rows;
        {
            // The lock covers only the move, so the caller's code does not run while the mutex is
            // held.
            std::lock_guard lock(result->mutex);
            rows = std::move(result->rows);
        }
        if (onResult) onResult(std::move(rows));
    });
    platform::GameServicesSdk* sdk = Sdk();
    if (sdk == nullptr) {
        Global::ReleaseWaiter(waiter);
        return;
    }
    sdk->LoadScores(leaderboardId, limit, friendsOnly, TimeSpanOf(timeScope),
                    [result, waiter](std::optional<std::vector<platform::GameServicesSdk::Score>> scores) {
                        // Looked up again rather than captured: the platform may have gone between
                        // the request and its answer.
                        platform::GameServicesSdk* answering = Sdk();
                        if (!scores || answering == nullptr) {
                            Global::ReleaseWaiter(waiter);
                            return;
                        }
                        std::vector<std::string> ids;
                        for (const auto& score : *scores) ids.push_back(score.userId);
                        // Copies `scores` into the inner callback, since the outer parameter is
                        // gone once that function returns. It was tested above, so it can be
                        // dereferenced without another check.
                        answering->LoadUsers(ids, [result, waiter, scores](
                                                      const std::vector<platform::GameServicesSdk::Profile>& profiles) {
                            std::vector<LeaderboardScore> rows;
                            for (const auto& score : *scores) {
                                LeaderboardScore row;
                                row.rank = score.rank;
                                row.value = score.value;
                                row.formattedValue = score.formattedValue;
                                row.player.id = score.userId;
                                // The id stands in as the name, so a player whose profile did not
                                // come back still gets a readable row.
                                row.player.displayName = score.userId;
                                for (const auto& profile : profiles)
                                    if (profile.id == score.userId) row.player.displayName = profile.userName;
                                rows.push_back(std::move(row));
                            }
                            {
                                std::lock_guard lock(result->mutex);
                                result->rows = std::move(rows);
                            }
                            // Comes after the store and outside its lock; released earlier, the
                            // waiter could find no rows and report none.
                            Global::ReleaseWaiter(waiter);
                        });
                    });
}
