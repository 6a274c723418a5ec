#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/CryptoKeySetting.h"

/// The game's file layer: whole-file reads and writes, plain or encrypted, record writers and
/// readers handed a stream, protected saves (temporary file, durable rename, backup) and loads
/// that fall back from the file to its temporary copy to its backup.
///
/// An encrypted file is a 16-byte random IV (new for every write) followed by the AES-256-CBC
/// ciphertext of the record with PKCS#7 padding. A plain file is the record's bytes. An
/// encrypted protected file has its authentication tag beside it (`SaveTag`), written and
/// renamed with it; a protected load takes only files that match a tag of their set (a set
/// with no tag file at all, written by an older version, is taken once: its next save tags it).
///
/// Every operation reports failure through its result and never throws.
class Persist {
public:
    /// Writes one record into the stream it is given. May throw: that is a failed write.
    using SaveDataHandler = std::function<void(std::ostream&)>;
    /// Reads one record from the stream it is given and says whether it was good. May throw
    /// (a short record, for example): that is a record that did not load.
    using LoadDataHandler = std::function<bool(std::istream&)>;

    /// Why a load did or did not succeed. Only `Missing` and `Rejected` mean there is no usable
    /// record; `Unreadable` means a file may hold one that could not be read this time.
    enum class LoadOutcome {
        Loaded,     ///< the handler accepted the record
        Missing,    ///< no file
        Rejected,   ///< the file is there but is not a valid record (bad cipher, handler said no)
        Unreadable, ///< the file could not be read (permissions, I/O error, no key setting)
    };

    /// The cipher key (a fresh copy each call); nothing when its setting is missing.
    [[nodiscard]] static std::optional<CryptoKeySetting::Key> GetCryptoKey();

    /// Creates or truncates the file and lets the handler write the record into it (encrypted:
    /// after a fresh IV). False on any failure, which may leave a partial file.
    [[nodiscard]] static bool SaveDataToPath(const std::filesystem::path& path, const SaveDataHandler& handler,
                                             bool encrypted);

    /// False when the file is missing or unreadable, or the record is bad; else the handler's result.
    [[nodiscard]] static bool LoadDataFromPath(const std::filesystem::path& path, const LoadDataHandler& handler,
                                               bool encrypted);
    /// `LoadDataFromPath` that says why it failed.
    [[nodiscard]] static LoadOutcome TryLoadDataFromPath(const std::filesystem::path& path,
                                                         const LoadDataHandler& handler, bool encrypted);

    /// Runs the handler at once on the calling thread into memory (a snapshot of the caller's
    /// data), then writes the temporary file durably on a worker and promotes it over the final
    /// file, the previous final file becoming the backup. Saves of one final path run one after
    /// another in call order. Returns false when the handler failed (nothing is queued).
    /// `onWritten`, when given, learns the outcome of the file work on the main thread, on a
    /// frame after it finished (a failed write keeps the previous final file); a save with
    /// `onWritten` must be asked for on the main thread.
    [[nodiscard]] static bool SaveDataWithBackup(const std::filesystem::path& finalPath,
                                                 const std::filesystem::path& tempPath,
                                                 const std::filesystem::path& backupPath,
                                                 const SaveDataHandler& handler, bool encrypted,
                                                 std::function<void(bool written)> onWritten = {});

    /// Loads the final file, else the temporary file (promoting it), else the backup. The same
    /// handler sees the attempts in that order.
    [[nodiscard]] static bool LoadDataOrBackup(const std::filesystem::path& finalPath,
                                               const std::filesystem::path& tempPath,
                                               const std::filesystem::path& backupPath,
                                               const LoadDataHandler& handler, bool encrypted);
    /// `LoadDataOrBackup` that says why it failed: `Unreadable` when any of the three files could
    /// not be read, else `Rejected` when any was there but bad, else `Missing`.
    [[nodiscard]] static LoadOutcome TryLoadDataOrBackup(const std::filesystem::path& finalPath,
                                                         const std::filesystem::path& tempPath,
                                                         const std::filesystem::path& backupPath,
                                                         const LoadDataHandler& handler, bool encrypted);

    /// What a protected load met: the overall outcome (as `TryLoadDataOrBackup`) and what the
    /// final file itself gave, which the caller needs to keep a damaged or unreadable newest
    /// save from being rotated away by the saves that follow.
    struct ProtectedLoad {
        LoadOutcome outcome = LoadOutcome::Missing;
        LoadOutcome finalFile = LoadOutcome::Missing;
        LoadOutcome backupFile = LoadOutcome::Missing;
    };
    /// `TryLoadDataOrBackup` with the final file's and the backup's own outcomes.
    [[nodiscard]] static ProtectedLoad LoadProtected(const std::filesystem::path& finalPath,
                                                     const std::filesystem::path& tempPath,
                                                     const std::filesystem::path& backupPath,
                                                     const LoadDataHandler& handler, bool encrypted);

    /// Blocks until every queued protected save has been written. The quit path calls it.
    /// False when a save finished since the last call failed.
    static bool WaitForPendingSaves();

    /// The whole content (decrypted when encrypted); nothing when missing or unreadable.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path,
                                                                         bool encrypted);
    [[nodiscard]] static bool WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                            bool encrypted);
    /// The content as UTF-8 text: a UTF-8, UTF-16 or UTF-32 byte-order mark is honoured and
    /// removed; without one the bytes are taken as UTF-8. Nothing when missing or unreadable.
    [[nodiscard]] static std::optional<std::string> ReadAllText(const std::filesystem::path& path, bool encrypted);
    /// Writes the text as UTF-8 without a byte-order mark.
    [[nodiscard]] static bool WriteAllText(const std::filesystem::path& path, std::string_view text, bool encrypted);

    using BytesCallback = std::function<void(std::optional<std::vector<uint8_t>> bytes)>;
    using TextCallback = std::function<void(std::optional<std::string> text)>;

    /// `ReadAllBytes` on a worker; the callback gets the result on the main thread on a later
    /// frame, exactly once. Main thread only.
    static void ReadAllBytesAsync(const std::filesystem::path& path, BytesCallback callback, bool encrypted);
    /// `ReadAllText` on a worker; as `ReadAllBytesAsync`.
    static void ReadAllTextAsync(const std::filesystem::path& path, TextCallback callback, bool encrypted);
    /// Reads `length` bytes of a plain file from `offset` on a worker (0, or a length past the end,
    /// reads to the end); nothing when the file is missing or the offset lies past the end. The
    /// callback runs as for `ReadAllBytesAsync`.
    static void ReadByteRangeAsync(const std::filesystem::path& path, int32_t offset, int32_t length,
                                   BytesCallback callback);
};
