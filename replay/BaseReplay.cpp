/*
 * Packs a replay into its byte container and unpacks it again, leaving the content of header, body
 * and footer to virtual hooks. Saving runs front to back and ends with the authentication code.
 * Loading reads the header, then jumps to the end to check footer and code, and only then
 * decompresses the body and hands it to LoadData. Standard exceptions from either path stop here
 * and become an empty result or an error with its detail.
 */
#include "replay/BaseReplay.h"

#include "replay/BriskoCompression.h"
#include "replay/ReplaySettings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <exception>
#include <stdexcept>
#include <utility>

void BaseReplay::SaveHeader(ReplayWriter&) {}
void BaseReplay::SaveFooter(ReplayWriter&) {}
void BaseReplay::SaveData(ReplayWriter&) {}

bool BaseReplay::LoadHeader(ReplayReader&, int& major, int& minor)
{
    major = 0;
    minor = 0;
    return false;
}

bool BaseReplay::LoadFooter(ReplayReader&, int, int) { return false; }
bool BaseReplay::LoadData(ReplayReader&, int, int) { return false; }

std::array<std::uint8_t, 32> BaseReplay::GetCryptoKey() { return ReplaySettings::ReplayKey(); }

std::array<std::uint8_t, 32> BaseReplay::ComputeAuthenticationCode(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, 32> key = GetCryptoKey();
    std::array<std::uint8_t, 32> code{};
    unsigned int length = 0;
    // HMAC returns null on failure, and the reported length must fill all 32 bytes of the result.
    const bool ok = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes.data(), bytes.size(),
                         code.data(), &length) != nullptr &&
                    length == code.size();
    // The local key copy is wiped before the result is tested, so the throwing path does not skip
    // it.
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok)
        throw std::runtime_error("HMAC-SHA256 failed");
    return code;
}

std::optional<std::vector<std::uint8_t>> BaseReplay::SaveDataToMemory()
{
    try {
        ReplayWriter file;
        SaveHeader(file);
        // The body gets its own writer because it is compressed as one block, while header and
        // footer stay uncompressed.
        ReplayWriter body;
        SaveData(body);
        auto frame = BriskoCompression::Compress(body.Bytes());
        if (!frame)
            return std::nullopt;
        file.WriteBytes(*frame);
        // Must write exactly FOOTER_LENGTH bytes, since loading finds the footer by counting back
        // from the end of the file.
        SaveFooter(file);
        // The code is computed before it is appended, so it covers header, compressed body and
        // footer but not itself.
        file.WriteBytes(ComputeAuthenticationCode(file.Bytes()));
        return file.Take();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool BaseReplay::LoadDataFromMemory(std::span<const std::uint8_t> data, bool loadHeaderOnly)
{
    // Cleared first because LoadHeader may set lastError, and LoadChecked takes None to mean the
    // hook gave no reason.
    lastError = Error::None;
    lastErrorDetail.clear();
    headerOnly = false;
    try {
        return LoadChecked(data, loadHeaderOnly);
    } catch (const std::exception& e) {
        return Fail(Error::Unknown, e.what());
    }
}

bool BaseReplay::LoadChecked(std::span<const std::uint8_t> data, bool loadHeaderOnly)
{
    ReplayReader reader(data);
    int major = 0, minor = 0;
    if (!LoadHeader(reader, major, minor))
        return Fail(lastError == Error::None ? Error::Unknown : lastError, HeaderFailure(lastError));
    const std::size_t headerEnd = reader.Position();
    // A header-only load ends before the length, footer and authentication checks, so it accepts
    // data that stops right after the header.
    if (loadHeaderOnly) {
        headerOnly = true;
        return true;
    }

    // Also keeps the unsigned subtraction below from wrapping. In a 1000-byte file the body ends
    // at 964, the footer takes 964 to 967 and the code 968 to 999.
    if (data.size() < headerEnd + FOOTER_LENGTH + MAC_LENGTH)
        return Fail(Error::Unknown, "the replay file is truncated");
    const std::size_t bodyEnd = data.size() - FOOTER_LENGTH - MAC_LENGTH;
    reader.Seek(bodyEnd);
    if (!LoadFooter(reader, major, minor))
        return Fail(Error::Unknown, "the replay footer is wrong");
    const auto code = ComputeAuthenticationCode(data.first(data.size() - MAC_LENGTH));
    // Compares in a time that does not depend on where the bytes differ.
    if (CRYPTO_memcmp(code.data(), data.data() + data.size() - MAC_LENGTH, MAC_LENGTH) != 0)
        return Fail(Error::Unknown, "the replay file failed its authentication check");

    const std::vector<std::uint8_t> body = BriskoCompression::Decompress(data.subspan(headerEnd, bodyEnd - headerEnd));
    ReplayReader bodyReader(body);
    if (!LoadData(bodyReader, major, minor))
        return Fail(Error::Unknown, "the replay body was rejected");
    return true;
}

std::string BaseReplay::HeaderFailure(Error error)
{
    switch (error) {
    case Error::None: return "not a replay file";
    case Error::WrongVersion: return "the replay was made by an incompatible version of the game";
    case Error::NewerVersion: return "the replay was made by a newer version of the game";
    case Error::RulesHashError: return "the replay's street rules are not available";
    default: return "the replay header is malformed";
    }
}

// The constant false lets callers record the error and leave in one return statement.
bool BaseReplay::Fail(Error error, std::string detail)
{
    lastError = error;
    lastErrorDetail = std::move(detail);
    return false;
}
