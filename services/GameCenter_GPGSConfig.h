#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// The id map from the game's achievement and leaderboard keys to the platform's ids, read once
/// from the JSON text resource "<ResourceRoot>/config". A missing or unreadable resource leaves
/// both maps empty, so every key is unknown.
class GameCenter_GPGSConfig {
public:
    struct Entry {
        std::optional<std::string> gamecenterID;  ///< the other platform's id (carried, not used)
        std::optional<std::string> gpgsID;        ///< this platform's id
        int32_t id = 0;                           ///< position in its section, from 0
    };
    using Achievement = Entry;
    using Leaderboard = Entry;
    /// Entries in document order (lookups by key are linear: a handful of keys).
    using Map = std::vector<std::pair<std::string, Entry>>;

    /// The map, built on first use.
    [[nodiscard]] static GameCenter_GPGSConfig& instance();
    /// Builds the map from a JSON text (throws nlohmann's parse error on a malformed one).
    [[nodiscard]] static GameCenter_GPGSConfig FromJson(const std::string& text);
    /// Replaces the map (tests, or a changed resource root); `std::nullopt` reads it again next use.
    static void Reset(std::optional<GameCenter_GPGSConfig> config = std::nullopt);

    [[nodiscard]] const Entry* FindAchievement(const std::string& key) const;
    [[nodiscard]] const Entry* FindLeaderboard(const std::string& key) const;

    Map achievements;
    Map leaderboards;
};
