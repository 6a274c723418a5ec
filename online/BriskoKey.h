#pragma once

#include <optional>
#include <string>

/// Verifies signed texts: one or more header lines beginning "//sig-" at the very
/// start, of which the last "//sig-0:<base64>" carries an RSASSA-PKCS1-v1_5 SHA-256
/// signature over the UTF-8 bytes of everything after the header. The public key is
/// a setting: the PEM text resource "Zorbi/Settings/SigningKey".
class BriskoKey {
public:
    static constexpr const char* PUBLIC_KEY_RESOURCE = "Zorbi/Settings/SigningKey";

    /// The body of a signed text when its signature verifies, else none.
    [[nodiscard]] static std::optional<std::string> GetVerifiedString(const std::optional<std::string>& text);
    /// Replaces the verification key with a PEM public key (tests sign with their own pair);
    /// false when the text holds no RSA public key.
    [[nodiscard]] static bool SetPublicKey(const std::string& pem);
};
