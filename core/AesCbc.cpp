/*
 * Encrypts and decrypts whole buffers in one pass through OpenSSL's init, update and final calls.
 * Both directions share one routine and differ only in a flag, with decryption checking the length
 * first. A failure at any stage gives an empty optional, so partial output never reaches the
 * caller.
 */
#include "core/AesCbc.h"

#include <climits>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

std::optional<std::vector<uint8_t>> Run(bool encrypt, const CryptoKeySetting::Key& key, const AesCbc::Iv& iv,
                                        std::span<const uint8_t> input) {
    // OpenSSL counts in int. Keeping one block free means that even the longest accepted input,
    // INT_MAX - 16 bytes, cannot push written + last past INT_MAX.
    if (input.size() > static_cast<size_t>(INT_MAX) - AesCbc::BLOCK_SIZE) {
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes: 5 bytes of plaintext become 16, and 16 become 32.
    std::vector<uint8_t> output(input.size() + AesCbc::BLOCK_SIZE);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int last = 0;
    // The last block goes right after what the update wrote; when decrypting, this call also
    // checks the padding.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        return std::nullopt;
    }
    output.resize(static_cast<size_t>(written + last));
    return output;
}

} // namespace

std::optional<AesCbc::Iv> AesCbc::RandomIv() {
    Iv iv{};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        return std::nullopt;
    }
    return iv;
}

std::optional<std::vector<uint8_t>> AesCbc::Encrypt(const CryptoKeySetting::Key& key, const Iv& iv,
                                                    std::span<const uint8_t> plaintext) {
    return Run(true, key, iv, plaintext);
}

std::optional<std::vector<uint8_t>> AesCbc::Decrypt(const CryptoKeySetting::Key& key, const Iv& iv,
                                                    std::span<const uint8_t> ciphertext) {
    // The empty case needs its own test, because 0 % 16 is 0.
    if (ciphertext.empty() || ciphertext.size() % BLOCK_SIZE != 0) {
        return std::nullopt;
    }
    return Run(false, key, iv, ciphertext);
}
