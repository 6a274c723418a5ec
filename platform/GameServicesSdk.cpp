/*
 * Keeps one local player's sign-in state, achievement percentages and best scores in memory and
 * mirrors them to a JSON file. Construction reads the file once, and later changes rewrite it
 * whole through Save. Both kinds of sign-in settle in FinishSignIn, which needs an earlier
 * Activate to report success. Results are worked out during the call and captured by value for
 * Answer, so a callback sees the state as it was when the request was made.
 */
#include "platform/GameServicesSdk.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/MessageQueue.h"
#include "platform/AtomicFile.h"

namespace platform {

GameServicesSdk::GameServicesSdk(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// Restores only wasSignedIn_, never signedIn_, so nobody counts as signed in until an authenticate
// call finishes. A file that cannot be opened leaves the empty defaults.
void GameServicesSdk::Load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto root = nlohmann::json::parse(text.str());
        wasSignedIn_ = root.value("signedIn", false);
        const auto achievements = root.value("achievements", nlohmann::json::object());
        for (const auto& [id, percent] : achievements.items()) achievements_[id] = percent.get<double>();
        const auto leaderboards = root.value("leaderboards", nlohmann::json::object());
        for (const auto& [id, score] : leaderboards.items()) leaderboards_[id] = score.get<std::int64_t>();
    } catch (const nlohmann::json::exception&) {
        // Entries read before the exception are already in the maps, so everything returns to the
        // defaults rather than keeping half a file.
        achievements_.clear();
        leaderboards_.clear();
        wasSignedIn_ = false;
        // Closed first because some systems refuse to move a file that is still open.
        in.close();
        SetAsideCorrupt(file_);
    }
}

// The signedIn_ written here comes back as wasSignedIn_ in the next session, which is what a
// silent sign-in depends on.
bool GameServicesSdk::Save() const {
    nlohmann::json root{{"signedIn", signedIn_}, {"achievements", achievements_}, {"leaderboards", leaderboards_}};
    return WriteFileAtomically(file_, root.dump(1));
}

void GameServicesSdk::Answer(std::function<void()> work) { engine::RunOnMainThread(std::move(work)); }

// Sets both flags, so a refused interactive sign-in also makes the next silent one answer false.
// The callback reports the sign-in outcome, not whether the save worked.
void GameServicesSdk::FinishSignIn(bool signedIn, std::function<void(bool)> done) {
    signedIn_ = signedIn;
    wasSignedIn_ = signedIn;
    (void)Save();
    if (done) Answer([done, signedIn] { done(signedIn); });
}

void GameServicesSdk::AuthenticateSilently(std::function<void(bool)> done) {
    FinishSignIn(activated_ && wasSignedIn_, std::move(done));
}

void GameServicesSdk::Authenticate(std::function<void(bool)> done) {
    if (!activated_) return FinishSignIn(false, std::move(done));
    if (!signInHook_) return FinishSignIn(true, std::move(done));
    // The hook may hold its answer longer than this object lives. The weak pointer expires
    // together with alive_, so the captured this is used only while the object exists.
    std::weak_ptr<bool> alive = alive_;
    signInHook_([this, alive, done](bool signedIn) {
        if (alive.lock()) FinishSignIn(signedIn, done);
    });
}

void GameServicesSdk::SignOut() {
    signedIn_ = false;
    wasSignedIn_ = false;
    (void)Save();
}

void GameServicesSdk::ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
    bool ok = signedIn_;
    if (ok) {
        double& stored = achievements_[achievementId];
        // A new entry starts at 0. Reports of 30, 20 and 150 therefore store 30, 30 and 100. The
        // raised value stays in memory even when Save fails and the callback gets false.
        stored = std::max(stored, std::min(percent, 100.0));
        ok = Save();
    }
    if (done) Answer([done, ok] { done(ok); });
}

void GameServicesSdk::LoadAchievements(std::function<void(std::vector<Achievement>)> done) {
    std::vector<Achievement> list;
    if (signedIn_)
        for (const auto& [id, percent] : achievements_) list.push_back({id, percent});
    Answer([done, list] { done(list); });
}

void GameServicesSdk::ReportScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> done) {
    bool ok = signedIn_;
    if (ok) {
        auto it = leaderboards_.find(leaderboardId);
        // The first score is kept whatever its value, even a negative one. An equal or lower score
        // skips the write and still answers true.
        if (it == leaderboards_.end() || score > it->second) {
            leaderboards_[leaderboardId] = score;
            ok = Save();
        }
    }
    if (done) Answer([done, ok] { done(ok); });
}

void GameServicesSdk::ShowLeaderboard(const std::string&, std::function<void(int)> closed) {
    const int status = signedIn_ ? kStatusOk : kStatusNotAuthorized;
    if (closed) Answer([closed, status] { closed(status); });
}

void GameServicesSdk::LoadScores(const std::string& leaderboardId, int limit, bool, TimeSpan,
                                 std::function<void(std::optional<std::vector<Score>>)> done) {
    std::optional<std::vector<Score>> rows;
    auto it = leaderboards_.find(leaderboardId);
    if (signedIn_ && it != leaderboards_.end() && limit > 0)
        rows = std::vector<Score>{{localPlayerId(), 1, it->second, std::to_string(it->second)}};
    // Unlike the reports, the load methods do not test done, so callers must pass a callable.
    Answer([done, rows] { done(rows); });
}

void GameServicesSdk::LoadUsers(const std::vector<std::string>& ids, std::function<void(std::vector<Profile>)> done) {
    std::vector<Profile> profiles;
    for (const auto& id : ids)
        if (id == localPlayerId()) profiles.push_back({id, "Player"});
    Answer([done, profiles] { done(profiles); });
}

std::optional<std::int64_t> GameServicesSdk::best(const std::string& leaderboardId) const {
    auto it = leaderboards_.find(leaderboardId);
    if (it == leaderboards_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform
