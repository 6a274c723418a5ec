#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Time spans of a score list.
enum class GKLeaderboardTimeScope : int { Today = 0, Week = 1, AllTime = 2 };

/// One row of a score list.
struct LeaderboardScore {
    struct Player {
        std::string id, alias, displayName;
    };
    Player player;
    int64_t rank = 0;
    int64_t context = 0;
    int64_t value = 0;
    std::string formattedValue;
};

/// The platform leaderboards, in the game's own keys (translated through the id map
/// `GameCenter_GPGSConfig`; an unknown key is ignored without calling back). Main thread.
class Leaderboards {
public:
    Leaderboards() = delete;

    /// Reports `score`; `onComplete(success)` runs when the platform answers. With
    /// `setAsDefault` the leaderboard becomes the plugin's default right after the report.
    static void ReportScore(const std::string& leaderboardId, int64_t score, bool setAsDefault,
                            std::function<void(bool)> onComplete = {});
    /// `ReportScore` with seconds as whole milliseconds (truncated).
    static void ReportTime(const std::string& leaderboardId, float levelTime, bool setAsDefault,
                           std::function<void(bool)> onComplete = {});
    /// Opens the leaderboard interface for a signed-in player; a close saying the player is not
    /// authorised signs him out.
    static void Show(const std::string& leaderboardId);
    /// The top `limit` scores of the platform leaderboard `leaderboardId` (a platform id, not a
    /// key); `onResult` runs on the main thread in a later frame, with none when the answer was
    /// empty or invalid. `skip` is not used.
    static void GetScores(const std::string& leaderboardId, bool friendsOnly, GKLeaderboardTimeScope timeScope, int skip,
                          int limit, std::function<void(std::optional<std::vector<LeaderboardScore>>)> onResult);
};
