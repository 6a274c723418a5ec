#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

/// The file cipher key, kept as two 32-byte tables (`maskedKey`, `keyMask`) in the setting
/// "<ResourceRoot>/Settings/PersistKey" under the content folder. The key is their XOR and is
/// built afresh on every request, so no copy of it stays in memory longer than one file
/// operation. The tables are hex strings in that JSON file; nothing prints or logs them.
class CryptoKeySetting {
public:
    static constexpr size_t KEY_SIZE = 32;
    using Key = std::array<uint8_t, KEY_SIZE>;

    /// The content folder the setting is read from; until set, the engine's resource root.
    /// Setting it drops the tables read so far.
    static void SetContentFolder(const std::filesystem::path& folder);

    /// A fresh copy of the key, or nothing when the setting is missing or malformed (every
    /// encrypted operation then fails; there is no built-in key to fall back on). Thread-safe.
    [[nodiscard]] static std::optional<Key> GetCryptoKey();
};
