#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/GameServices.h"
#include "services/MissionsEnvironment.h"

/// A missions engine in a test: a fixed clock, definitions from a string, the game's
/// translation from a map, and progress files held in memory with the file layer's rules
/// (final file, else temporary copy promoted, else backup; saves rotate the final file into
/// the backup). Files hold plain records: the cipher belongs to the file layer's own tests.
/// Restores the defaults and shuts the engine down when it goes.
struct MissionsTestWorld {
    MissionsTestWorld();
    ~MissionsTestWorld();
    MissionsTestWorld(const MissionsTestWorld&) = delete;
    MissionsTestWorld& operator=(const MissionsTestWorld&) = delete;

    /// Sets the definitions and initialises; false when `Initialize` refused them.
    [[nodiscard]] bool Start(const std::string& definitions);

    std::filesystem::path Final() const { return folder / "user-missions.dat"; }
    std::filesystem::path Temp() const { return folder / "user-missions.tmp"; }
    std::filesystem::path Backup() const { return folder / "user-missions.old"; }
    /// Switches to the real file layer (encrypted files through `Persist`) in a fresh
    /// temporary folder, removed again with the world.
    void UseRealFiles();
    /// Files whose name ends in ".unreadable" (in memory, or on disk with real files).
    [[nodiscard]] std::vector<std::string> KeptAside() const;

    std::filesystem::path folder = "/progress";
    std::string definitions;
    int64_t now = 0;
    std::string language = "en";
    std::map<std::string, std::string> translations;
    std::map<std::filesystem::path, std::string> files;
    std::set<std::filesystem::path> unreadable; ///< reads of these fail as I/O errors
    int saves = 0;
    bool realFiles = false;
};

/// Bytes of a file under tests/fixtures/services/.
[[nodiscard]] std::string ReadServicesFixture(const std::string& name);
/// Plain progress record of the engine's current user.
[[nodiscard]] std::string SavedUserBytes();

/// One event as the tests record it: kind ("mission", "rank", "grant") and its texts.
struct MissionsEventLog {
    MissionsEventLog();
    std::vector<std::string> entries;
};
