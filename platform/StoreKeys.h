#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

/// The simulated store's own RSA key pair (2048 bits). The private key is made at first use and
/// kept in one file readable by the user only; it is never shipped, logged or handed out.
/// Signatures are RSA PKCS#1 v1.5 over SHA-256, in standard base64.
class StoreKeys {
public:
    ~StoreKeys();
    StoreKeys(const StoreKeys&) = delete;
    StoreKeys& operator=(const StoreKeys&) = delete;

    /// Reads the key pair from `file`, or makes one and writes it there (mode 0600). A file that
    /// does not hold a key is kept beside as "<file>.corrupt" and a new pair is made. Throws
    /// std::runtime_error when no key can be made or written.
    [[nodiscard]] static std::unique_ptr<StoreKeys> LoadOrCreate(const std::filesystem::path& file);

    /// The signature of `data`, base64.
    [[nodiscard]] std::string Sign(const std::string& data) const;
    /// The public key (DER SubjectPublicKeyInfo), base64: what a game would carry to verify.
    [[nodiscard]] std::string publicKeyBase64() const;

    /// Checks `signatureBase64` of `data` against a base64 public key; false for any malformed
    /// input.
    [[nodiscard]] static bool Verify(const std::string& publicKeyBase64, const std::string& data,
                                     const std::string& signatureBase64);

private:
    explicit StoreKeys(void* key) : key_(key) {}
    void* key_;  // EVP_PKEY
};

}  // namespace platform
