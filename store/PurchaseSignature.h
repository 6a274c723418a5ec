#pragma once

#include <mutex>
#include <string>

/// Checks the store's signature on purchase data (RSA PKCS#1 v1.5 over SHA-256, standard
/// base64) with the store's public key before anything bought is applied. The key is a setting:
/// the text resource "<ResourceRoot>/Settings/StorePublicKey" (base64 of the DER public key).
/// The desktop's simulated store makes its own key at first use, so when the setting is empty
/// the key is taken from the store stand-in, as the developer would copy it from the store's
/// console; that key is only asked for when the first purchase is checked, as making it takes the
/// stand-in a good part of a second that the start-up must not wait for. Thread-safe.
class PurchaseSignature {
public:
    static constexpr const char* PUBLIC_KEY_RESOURCE = "/Settings/StorePublicKey";

    /// Reads the key from the setting (or, when it is empty, takes the store stand-in's at the
    /// first check). False when there is none and none is coming; every purchase then fails
    /// verification.
    static bool LoadPublicKey();
    /// Replaces the key (base64 DER); tests.
    static void SetPublicKey(std::string publicKeyBase64);
    /// True only when `signature` is the store's signature of exactly `data`.
    [[nodiscard]] static bool Verify(const std::string& data, const std::string& signature);

private:
    static inline std::mutex mutex_;
    static inline std::string publicKey_;
    static inline bool askStore_ = false;  // take the stand-in's key at the first check
};
