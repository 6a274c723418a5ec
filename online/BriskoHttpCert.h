#pragma once

#include <string>
#include <vector>

#include <openssl/types.h>

/// Pins TLS to a small set of root certificates.
///
/// The roots are a setting: the PEM text resource "Zorbi/Settings/PinnedRoots" (RSA roots only).
/// Every HTTPS transfer trusts only those roots, and on top of the ordinary chain
/// verification (which stays on, host name included) `Validate` demands RSA
/// signatures throughout, a leaf not signed with SHA-1, and a root whose public key
/// equals the pinned one of the same thumbprint or, failing that, the same name.
class BriskoHttpCert {
public:
    /// Resource name of the pinned roots.
    static constexpr const char* PINNED_ROOTS_RESOURCE = "Zorbi/Settings/PinnedRoots";

    /// Once per process: loads the pinned roots from their resource unless `SetTrusted`
    /// already installed some. Called at the start of every request.
    static void Init();
    /// Replaces the pinned roots with the certificates of a PEM text; false when it holds none.
    [[nodiscard]] static bool SetTrusted(const std::string& pem);
    /// The pinned roots as PEM text, handed to the transfer as its only trust anchors.
    [[nodiscard]] static std::string TrustedPem();

    /// The pinning rules over a verified chain, leaf first. True to accept.
    [[nodiscard]] static bool Validate(STACK_OF(X509)* chain);
    /// OpenSSL verification callback installed on every TLS context of a transfer.
    static int VerifyCallback(int preverifyOk, X509_STORE_CTX* ctx);
    /// Transfer hook (CURLOPT_SSL_CTX_FUNCTION): TLS 1.2 at least and `VerifyCallback`.
    static int SslContextHook(void* curl, void* sslCtx, void* userData);
};
