#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/Persist.h"

/// What the missions engine takes from its neighbours: text resources, the translation, the
/// clock and the file layer's protected files. One narrow seam, so tests can fix the clock and
/// the engine can be pointed at other folders; the defaults are the game's own services.
struct MissionsEnvironment {
    using LoadOutcome = Persist::LoadOutcome;
    using ProtectedLoad = Persist::ProtectedLoad;
    using LoadHandler = Persist::LoadDataHandler;
    using SaveHandler = Persist::SaveDataHandler;

    /// Text of a resource (a path under the content root, without extension); none when missing.
    std::function<std::optional<std::string>(const std::string& path)> loadText;
    /// The current UTC time in ticks.
    std::function<int64_t()> utcNow;
    /// The game's translation of a key; the empty text when it has none.
    std::function<std::string(const std::string& key)> translate;
    /// The language code chosen at start-up ("en", "zh-CN").
    std::function<std::string()> language;

    /// Folder of the progress file; empty means the engine's persistent data folder.
    std::filesystem::path dataFolder;
    /// Final file, else temporary copy (promoted), else backup; all encrypted and checked
    /// against their tags. Tells what the final file itself gave.
    std::function<ProtectedLoad(const std::filesystem::path& finalPath, const std::filesystem::path& tempPath,
                                const std::filesystem::path& backupPath, const LoadHandler&)>
        loadOrBackup;
    /// Writes the encrypted record through the temporary copy, keeping the old final file as
    /// backup. False when nothing was queued.
    std::function<bool(const std::filesystem::path& finalPath, const std::filesystem::path& tempPath,
                       const std::filesystem::path& backupPath, const SaveHandler&)>
        saveWithBackup;
    /// Copies a file's bytes as they are to another name; false when it could not.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> copyFile;

    /// The process-wide environment.
    static MissionsEnvironment& Get();
    /// The game's services: resources through the engine, the system clock, files through
    /// `Persist` (encrypted) and texts through `Translation`.
    [[nodiscard]] static MissionsEnvironment Defaults();

    [[nodiscard]] int64_t Now() const;
};
