/*
 * Makes the tag of a file's bytes and checks bytes against a stored list of tags. `Of` fetches the
 * cipher key, turns it into a tag key with one HMAC and tags the bytes with a second. `Read` cuts
 * a list file into tags, `Accepts` runs the candidate bytes through `Of` and looks for the result
 * among them, and `Bytes` joins the tags into the flat form that `Read` takes.
 */
#include "core/SaveTag.h"

#include <algorithm>
#include <string_view>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "core/CryptoKeySetting.h"
#include "core/DurableFile.h"

namespace {

/// The tag key is derived from the cipher key, so one secret serves both and no key does two jobs.
constexpr std::string_view TAG_KEY_LABEL = "zorbi protected file tag v1";

bool Hmac(std::span<const uint8_t> key, std::span<const uint8_t> data, SaveTag::Tag& out) {
    unsigned int length = 0;
    const auto* result = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
                              out.data(), &length);
    return result != nullptr && length == SaveTag::SIZE;
}

} // namespace

std::optional<SaveTag::Tag> SaveTag::Of(std::span<const uint8_t> fileBytes) {
    auto key = CryptoKeySetting::GetCryptoKey();
    if (!key) {
        return std::nullopt;
    }
    Tag tagKey{};
    Tag tag{};
    const auto label = std::span(reinterpret_cast<const uint8_t*>(TAG_KEY_LABEL.data()), TAG_KEY_LABEL.size());
    const bool ok = Hmac(*key, label, tagKey) && Hmac(tagKey, fileBytes, tag);
    // Both keys are wiped before `ok` is tested, so the failure path clears them too.
    OPENSSL_cleanse(key->data(), key->size());
    OPENSSL_cleanse(tagKey.data(), tagKey.size());
    if (!ok) {
        return std::nullopt;
    }
    return tag;
}

std::filesystem::path SaveTag::ListPath(const std::filesystem::path& finalFile) {
    auto path = finalFile;
    path += ".tag";
    return path;
}

SaveTag::List SaveTag::Read(const std::filesystem::path& listPath) {
    List list;
    std::vector<uint8_t> bytes;
    const auto status = DurableFile::ReadAll(listPath, bytes);
    if (status == DurableFile::ReadStatus::Missing) {
        return list;
    }
    list.present = true;
    list.unreadable = status == DurableFile::ReadStatus::Unreadable;
    // Only whole tags count: 70 bytes give the tags at 0 and 32, and the last 6 bytes are dropped.
    // A 160-byte file holds five, but reading stops at `KEPT`.
    for (size_t at = 0; at + SIZE <= bytes.size() && list.tags.size() < KEPT; at += SIZE) {
        Tag tag{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), SIZE, tag.begin());
        list.tags.push_back(tag);
    }
    return list;
}

bool SaveTag::List::Accepts(std::span<const uint8_t> fileBytes) const {
    if (!present) {
        return true;
    }
    const auto tag = Of(fileBytes);
    // A present list without a whole tag accepts nothing, and a missing key also refuses the file,
    // because `tag` is then empty.
    return tag && std::any_of(tags.begin(), tags.end(), [&](const Tag& candidate) {
               return CRYPTO_memcmp(candidate.data(), tag->data(), SIZE) == 0;
           });
}

std::vector<uint8_t> SaveTag::List::Bytes() const {
    std::vector<uint8_t> bytes;
    for (const auto& tag : tags) {
        bytes.insert(bytes.end(), tag.begin(), tag.end());
    }
    return bytes;
}
