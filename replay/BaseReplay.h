#pragma once

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// The recorder and player core of one replay. This part carries the replay file's
/// container: header, one compressed frame of body bytes, footer magic and an
/// HMAC-SHA256 over everything before it. A concrete replay lays out the header,
/// body and footer through the virtual Save/Load operations.
class BaseReplay {
public:
    /// Why the last load failed. `OlderVersion` is never set.
    enum class Error { None = 0, WrongVersion = 1, OlderVersion = 2, NewerVersion = 3, RulesHashError = 4, Unknown = 5 };

    /// Bytes after the body: footer magic (4) and authentication code (32).
    static constexpr std::size_t FOOTER_LENGTH = 4;
    static constexpr std::size_t MAC_LENGTH = 32;

    BaseReplay() = default;
    BaseReplay(const BaseReplay&) = delete;
    BaseReplay& operator=(const BaseReplay&) = delete;
    virtual ~BaseReplay() = default;

    /// The whole file; nothing when saving fails (a list too long for its count, a
    /// byte value out of range, the compressor failing, the key setting missing).
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> SaveDataToMemory();
    /// Loads a file from bytes; with loadHeaderOnly the bytes may stop after the
    /// header. Before the body is decompressed the footer and the authentication
    /// code are checked. False on failure, with `GetError` and `GetErrorDetail` set;
    /// a failed load leaves the replay partly filled, to be discarded.
    [[nodiscard]] bool LoadDataFromMemory(std::span<const std::uint8_t> data, bool loadHeaderOnly);

    /// The 32-byte key of the authentication code, read from its setting each time.
    [[nodiscard]] static std::array<std::uint8_t, 32> GetCryptoKey();
    /// HMAC-SHA256 of the bytes under the replay key.
    [[nodiscard]] static std::array<std::uint8_t, 32> ComputeAuthenticationCode(std::span<const std::uint8_t> bytes);

    /// The last load read the header only.
    [[nodiscard]] bool IsHeaderOnly() const { return headerOnly; }
    /// The last load's error: `None` after a successful load, never after a failed one
    /// (failures with no error of their own report `Unknown`).
    [[nodiscard]] Error GetError() const { return lastError; }
    /// The last failure in words, for the log of a maintainer; empty after success.
    [[nodiscard]] const std::string& GetErrorDetail() const { return lastErrorDetail; }

    /// Set by the shared-replay viewer on a replay that came from the network.
    bool WasDownloaded = false;

protected:
    /// Header bytes. The base writes nothing.
    virtual void SaveHeader(ReplayWriter& writer);
    /// Footer bytes. The base writes nothing.
    virtual void SaveFooter(ReplayWriter& writer);
    /// Body bytes (compressed by the container). The base writes nothing.
    virtual void SaveData(ReplayWriter& writer);
    /// Reads the header, giving back the versions read; false fails the load (set
    /// `lastError` for a reason of its own). The base reports 0.0 and fails.
    [[nodiscard]] virtual bool LoadHeader(ReplayReader& reader, int& major, int& minor);
    /// Reads the footer; false fails the load. The base fails.
    [[nodiscard]] virtual bool LoadFooter(ReplayReader& reader, int major, int minor);
    /// Reads the decompressed body; false (or a throw) fails the load. The base fails.
    [[nodiscard]] virtual bool LoadData(ReplayReader& reader, int major, int minor);

    Error lastError = Error::None;

private:
    // The load checks in order; false with the error set.
    [[nodiscard]] bool LoadChecked(std::span<const std::uint8_t> data, bool loadHeaderOnly);
    bool Fail(Error error, std::string detail);
    // What a rejected header tells the maintainer, by the error its reader set.
    [[nodiscard]] static std::string HeaderFailure(Error error);

    bool headerOnly = false;
    std::string lastErrorDetail;
};
