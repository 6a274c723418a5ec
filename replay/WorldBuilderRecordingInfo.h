#pragma once

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <cstdint>
#include <string>

/// The world seed record of a replay: the street generator's seed and the MD5
/// hashes of the section and prop rule texts the street was generated from.
class WorldBuilderRecordingInfo {
public:
    static constexpr std::uint16_t SAVE_FILE_VERSION = 1;

    int seed = 0;
    /// MD5 of the section-rule text, 32 lowercase hexadecimal digits.
    std::string rulesHash;
    /// MD5 of the prop-rule text, 32 lowercase hexadecimal digits.
    std::string propRulesHash;

    /// uint16 version 1, int32 seed, the two hashes as strings.
    void Write(ReplayWriter& writer) const;
    /// Reads the version; seed and hashes follow only for version 1, otherwise the
    /// record stays as it was (and an unset hash fails `VerifyRulesCanLoad`).
    void Read(ReplayReader& reader);
    /// Both hashes name rule texts this copy of the game can generate from.
    [[nodiscard]] bool VerifyRulesCanLoad() const;
    /// The rule text resource at `path` hashes to `hash`, or the rules cache beside it
    /// ("/Rules") holds an earlier text with that hash.
    [[nodiscard]] static bool GetHashValid(const std::string& path, const std::string& hash);
    /// MD5 of the bytes as 32 lowercase hexadecimal digits.
    [[nodiscard]] static std::string Md5Hex(const std::string& bytes);
};
