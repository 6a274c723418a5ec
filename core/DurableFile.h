#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

/// The POSIX file steps under `Persist`: whole-file reads that tell a missing file from an
/// unreadable one, writes that can be made durable, and the promotion of a temporary file.
class DurableFile {
public:
    enum class ReadStatus {
        Read,       ///< the bytes were read
        Missing,    ///< there is no file at the path
        Unreadable, ///< a file may be there but could not be read (permissions, I/O error, a folder)
    };

    /// Reads the whole file into `bytes` (emptied first).
    [[nodiscard]] static ReadStatus ReadAll(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

    /// Reads `length` bytes from `offset` into `bytes`. A length of 0, or one that runs past the
    /// end, reads to the end. False when the file cannot be read or the offset lies past the end
    /// (or is negative); files of 2 GiB or more are refused, as offsets are 32-bit.
    [[nodiscard]] static bool ReadRange(const std::filesystem::path& path, int32_t offset, int32_t length,
                                        std::vector<uint8_t>& bytes);

    /// Creates or truncates the file and writes the bytes. With `durable`, the data is flushed
    /// to the disk (fsync) before the file is closed; a failed fsync or close is a failed write.
    /// A failure leaves a partial file behind.
    [[nodiscard]] static bool Write(const std::filesystem::path& path, std::span<const uint8_t> bytes, bool durable);

    /// Moves `temp` to `final`. An existing final file becomes `backup` first (an older backup
    /// is replaced). The folder is synced afterwards, so the renames survive a power cut; a
    /// failed sync is a failure. In the short window between the two renames a crash leaves the
    /// new record in `temp` and the old one in `backup`, which is what the load falls back to.
    [[nodiscard]] static bool Promote(const std::filesystem::path& temp, const std::filesystem::path& final,
                                      const std::filesystem::path& backup);

    /// Renames a file over another one (atomic on POSIX); false on failure.
    [[nodiscard]] static bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

    /// Called after every step of a write or a promotion ("write", "fsync", "close", "rename",
    /// "sync folder"), when set. The crash tests kill the process here, step by step.
    static inline void (*afterStep)(const char* step) = nullptr;
};
