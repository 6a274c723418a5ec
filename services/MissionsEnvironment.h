#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

/// What the missions engine takes from its neighbours: text resources, the translation,
/// the clock and the file layer's protected files. One narrow seam, set at start-up, so the
/// engine can be wired to the engine layer, the online services and the game core in one
/// place, and tests can fix the clock and hold the files in memory.
struct MissionsEnvironment {
    /// Why a load did or did not succeed; `Unreadable` means a file may hold a good record
    /// that could not be read this time (so it must not be overwritten).
    enum class LoadOutcome { Loaded, Missing, Rejected, Unreadable };
    using LoadHandler = std::function<bool(std::istream&)>;
    using SaveHandler = std::function<void(std::ostream&)>;

    /// Text of a resource (a path under the content root, without extension); none when missing.
    std::function<std::optional<std::string>(const std::string& path)> loadText;
    /// The current UTC time in ticks (100 ns since 0001-01-01).
    std::function<int64_t()> utcNow;
    /// The game's translation of a key; the empty text when it has none.
    std::function<std::string(const std::string& key)> translate;
    /// The language code chosen at start-up ("en", "zh-CN").
    std::function<std::string()> language;

    /// Folder of the progress file; empty means the engine's persistent data folder.
    std::filesystem::path dataFolder;
    /// One encrypted file: the handler reads the decrypted record.
    std::function<LoadOutcome(const std::filesystem::path&, const LoadHandler&)> loadFile;
    /// Final file, else temporary copy (promoted), else backup.
    std::function<LoadOutcome(const std::filesystem::path& finalPath, const std::filesystem::path& tempPath,
                              const std::filesystem::path& backupPath, const LoadHandler&)>
        loadOrBackup;
    /// Writes the record through the temporary copy, keeping the old final file as backup.
    /// False when nothing was queued.
    std::function<bool(const std::filesystem::path& finalPath, const std::filesystem::path& tempPath,
                       const std::filesystem::path& backupPath, const SaveHandler&)>
        saveWithBackup;
    /// Copies a file's bytes as they are to another name; false when it could not.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> copyFile;

    /// The process-wide environment.
    static MissionsEnvironment& Get();
    /// The defaults: resources read from the content folder (ZS_CONTENT_DIR, else "./content"),
    /// the system clock, no translation ("en", empty texts) and no file layer (every load
    /// Missing, every save refused) until the game core wires it.
    [[nodiscard]] static MissionsEnvironment Defaults();

    [[nodiscard]] int64_t Now() const;
};
