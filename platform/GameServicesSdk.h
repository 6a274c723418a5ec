#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The game-services plugin stand-in: a local player who signs in, achievements by platform id
/// with a completed percentage, and leaderboards keeping the local player's best score, all kept
/// in one JSON file ("gameservices.json" in the platform's data folder). Answers arrive on the
/// main thread in a later frame (engine::RunOnMainThread). Main thread only.
///
/// Sign-in: a silent sign-in succeeds when the player was signed in at the end of the last
/// session; an interactive one asks the sign-in hook (none: the local player signs in).
class GameServicesSdk {
public:
    /// The leaderboard interface closed because nobody is signed in.
    static constexpr int kStatusNotAuthorized = -3;
    static constexpr int kStatusOk = 0;
    enum class TimeSpan { Daily, Weekly, AllTime };

    struct Achievement {
        std::string id;
        double percentCompleted = 0;
        [[nodiscard]] bool completed() const { return percentCompleted >= 100.0; }
    };
    struct Score {
        std::string userId;
        std::int64_t rank = 0, value = 0;
        std::string formattedValue;
    };
    struct Profile {
        std::string id, userName;
    };
    using SignInHook = std::function<void(std::function<void(bool signedIn)> answer)>;

    explicit GameServicesSdk(std::filesystem::path file);

    void Activate() { activated_ = true; }
    [[nodiscard]] bool activated() const { return activated_; }
    void SetSignInHook(SignInHook hook) { signInHook_ = std::move(hook); }

    void AuthenticateSilently(std::function<void(bool)> done);
    void Authenticate(std::function<void(bool)> done);
    void SignOut();
    [[nodiscard]] bool signedIn() const { return signedIn_; }
    [[nodiscard]] static const char* localPlayerId() { return "local-player"; }

    /// Raises an achievement to `percent` (never lowers it); false when not signed in.
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done = {});
    void LoadAchievements(std::function<void(std::vector<Achievement>)> done);
    void ShowAchievements() { ++achievementsShown_; }
    [[nodiscard]] int achievementsShown() const { return achievementsShown_; }

    /// Keeps `score` when it beats the player's best; false when not signed in or unsaved.
    void ReportScore(const std::string& leaderboardId, std::int64_t score, std::function<void(bool)> done = {});
    void SetDefaultLeaderboard(std::string id) { defaultLeaderboard_ = std::move(id); }
    [[nodiscard]] const std::string& defaultLeaderboard() const { return defaultLeaderboard_; }
    /// Opens the leaderboard interface; it closes at once with `kStatusOk`, or with
    /// `kStatusNotAuthorized` when nobody is signed in.
    void ShowLeaderboard(const std::string& leaderboardId, std::function<void(int status)> closed = {});
    /// The top scores (the local player's only; every time span shows the best). None when nobody
    /// is signed in or the leaderboard has no score.
    void LoadScores(const std::string& leaderboardId, int limit, bool friendsOnly, TimeSpan span,
                    std::function<void(std::optional<std::vector<Score>>)> done);
    void LoadUsers(const std::vector<std::string>& ids, std::function<void(std::vector<Profile>)> done);

    /// The player's best on a leaderboard (tests and a debug overlay).
    [[nodiscard]] std::optional<std::int64_t> best(const std::string& leaderboardId) const;

private:
    void Load();
    [[nodiscard]] bool Save() const;
    void Answer(std::function<void()> work);
    void FinishSignIn(bool signedIn, std::function<void(bool)> done);

    std::filesystem::path file_;
    bool activated_ = false;
    bool signedIn_ = false;
    bool wasSignedIn_ = false;
    SignInHook signInHook_;
    std::map<std::string, double> achievements_;
    std::map<std::string, std::int64_t> leaderboards_;
    std::string defaultLeaderboard_;
    int achievementsShown_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a late sign-in answer after destruction does nothing
};

}  // namespace platform
