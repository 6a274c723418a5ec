#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/CryptoKeySetting.h"

/// AES-256 in CBC mode with PKCS#7 padding, through OpenSSL, and the random IVs that go with it.
class AesCbc {
public:
    static constexpr size_t IV_SIZE = 16;
    static constexpr size_t BLOCK_SIZE = 16;
    using Iv = std::array<uint8_t, IV_SIZE>;

    /// 16 bytes from the system's cryptographic random source; nothing when it fails.
    [[nodiscard]] static std::optional<Iv> RandomIv();

    /// The padded ciphertext (a multiple of 16 bytes, at least 16); nothing on failure.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> Encrypt(const CryptoKeySetting::Key& key, const Iv& iv,
                                                                     std::span<const uint8_t> plaintext);

    /// The plaintext; nothing when the length is not a positive multiple of 16 or the padding
    /// is bad (a wrong key or damaged ciphertext almost always shows as bad padding).
    [[nodiscard]] static std::optional<std::vector<uint8_t>> Decrypt(const CryptoKeySetting::Key& key, const Iv& iv,
                                                                     std::span<const uint8_t> ciphertext);
};
