/*
 * Stores the seed and the hashes of the two rule texts a street was built from, and checks whether
 * those texts can still be had. Each hash is tried against the current text, then against the
 * cache of earlier ones, so changed rules need not rule out an old replay. Both hashes must pass.
 */
#include "replay/WorldBuilderRecordingInfo.h"

#include "replay/ReplaySettings.h"
#include "world/GenerationRules.h"

#include <openssl/evp.h>

#include <stdexcept>

void WorldBuilderRecordingInfo::Write(ReplayWriter& writer) const
{
    writer.WriteUInt16(SAVE_FILE_VERSION);
    writer.WriteInt32(seed);
    writer.WriteString(rulesHash);
    writer.WriteString(propRulesHash);
}

void WorldBuilderRecordingInfo::Read(ReplayReader& reader)
{
    if (reader.ReadUInt16() != SAVE_FILE_VERSION)
        return;
    seed = reader.ReadInt32();
    rulesHash = reader.ReadString();
    propRulesHash = reader.ReadString();
}

bool WorldBuilderRecordingInfo::VerifyRulesCanLoad() const
{
    const std::string root = ReplaySettings::ResourceRoot();
    return GetHashValid(root + "/rules", rulesHash) && GetHashValid(root + "/prop_rules", propRulesHash);
}

bool WorldBuilderRecordingInfo::GetHashValid(const std::string& path, const std::string& hash)
{
    // An unset hash fails here, before a file is read.
    if (hash.empty()) return false;
    std::string text;
    if (ReplaySettings::ReadTextResource(path, text) && Md5Hex(text) == hash) return true;
    return GenerationRules::GetContentsOfCachedRules(text, hash, GenerationRules::OldRulesFolderFor(path));
}

std::string WorldBuilderRecordingInfo::Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xAF gives digits 10 and 15, written af, and the 16 digest
        // bytes make 32 digits.
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 0xF]);
    }
    return hex;
}
