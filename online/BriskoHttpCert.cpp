/*
 * Keeps the pinned root certificates in memory and decides during a TLS handshake whether the
 * server's chain ends in one of them. Pins arrive as PEM text through SetTrusted, called directly
 * or by Init, and are stored twice: parsed for Validate, and as text for the transfer's trust
 * store. SslContextHook installs VerifyCallback, which hands the chain to Validate once the leaf
 * is reached. With no pins loaded, Validate refuses every chain.
 */
#include "online/BriskoHttpCert.h"

#include "online/OnlineEnvironment.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Written on the main thread before any transfer starts (Init / SetTrusted), then
// only read by the TLS threads; the mutex keeps a test that swaps pins honest.
std::mutex pinMutex;
std::vector<X509Ptr> trusted;
std::string trustedPem;
// Set by Init before it loads and by SetTrusted on success, so a load that yields nothing is not
// tried again.
bool bInited = false;

// Judges the signature algorithm, not the key type. ECDSA and RSA-PSS have NIDs of their own, fall
// to the default and are refused.
bool AllowedSignature(int nid, bool leaf)
{
    switch (nid) {
    case NID_sha1WithRSAEncryption:
        return !leaf;
    case NID_sha256WithRSAEncryption:
    case NID_sha384WithRSAEncryption:
    case NID_sha512WithRSAEncryption:
    case NID_sha224WithRSAEncryption:
        return true;
    default:
        return false;
    }
}

// The raw key bits, without the algorithm identifier. Empty when the certificate has no key, which
// Validate must treat as a mismatch, or two missing keys would compare equal.
std::vector<unsigned char> PublicKeyBytes(X509* cert)
{
    const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(cert);
    if (key == nullptr) {
        return {};
    }
    const unsigned char* data = ASN1_STRING_get0_data(key);
    return {data, data + ASN1_STRING_length(key)};
}

std::array<unsigned char, 20> Thumbprint(X509* cert)
{
    std::array<unsigned char, 20> out{};
    unsigned int len = 0;
    X509_digest(cert, EVP_sha1(), out.data(), &len);
    return out;
}

// Verification errors that do not by themselves refuse a chain.
bool Tolerated(int error)
{
    return error == X509_V_ERR_UNABLE_TO_GET_CRL || error == X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER;
}

}  // namespace

bool BriskoHttpCert::SetTrusted(const std::string& pem)
{
    // Parsed into a local list first, so a text without certificates leaves the current pins
    // untouched.
    std::vector<X509Ptr> certs;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        certs.emplace_back(cert);
    }
    if (certs.empty()) {
        return false;
    }
    // Re-encoding keeps only the certificate blocks and drops any text between them.
    std::string normalised;
    for (const auto& cert : certs) {
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_X509(out.get(), cert.get());
        char* data = nullptr;
        const long len = BIO_get_mem_data(out.get(), &data);
        normalised.append(data, static_cast<std::size_t>(len));
    }
    std::lock_guard lock(pinMutex);
    trusted = std::move(certs);
    trustedPem = std::move(normalised);
    bInited = true;
    return true;
}

void BriskoHttpCert::Init()
{
    {
        std::lock_guard lock(pinMutex);
        if (bInited) {
            return;
        }
        bInited = true;
    }
    // The lock is released by now because SetTrusted takes the same non-recursive mutex and would
    // deadlock.
    if (auto pem = OnlineEnvironment::Get().LoadTextResource(PINNED_ROOTS_RESOURCE)) {
        (void)SetTrusted(*pem);
    }
}

std::string BriskoHttpCert::TrustedPem()
{
    std::lock_guard lock(pinMutex);
    return trustedPem;
}

bool BriskoHttpCert::Validate(STACK_OF(X509)* chain)
{
    const int count = chain != nullptr ? sk_X509_num(chain) : 0;
    if (count == 0) {
        return false;
    }
    // The root's own signature is checked too. In a chain of one certificate, index 0 makes the
    // strict leaf rule apply.
    for (int i = 0; i < count; ++i) {
        if (!AllowedSignature(X509_get_signature_nid(sk_X509_value(chain, i)), i == 0)) {
            return false;
        }
    }
    X509* root = sk_X509_value(chain, count - 1);
    std::lock_guard lock(pinMutex);
    // Returns a pin only when exactly one fits; two pins with the same subject name give no match.
    auto matches = [&](auto&& same) {
        X509* found = nullptr;
        int n = 0;
        for (const auto& pin : trusted) {
            if (same(pin.get())) {
                found = pin.get();
                ++n;
            }
        }
        return n == 1 ? found : nullptr;
    };
    const auto print = Thumbprint(root);
    X509* pinned = matches([&](X509* pin) { return Thumbprint(pin) == print; });
    // Covers a root reissued under the same name and key, whose thumbprint differs from the pinned
    // one.
    if (pinned == nullptr) {
        pinned = matches([&](X509* pin) {
            return X509_NAME_cmp(X509_get_subject_name(pin), X509_get_subject_name(root)) == 0;
        });
    }
    if (pinned == nullptr) {
        return false;
    }
    const auto a = PublicKeyBytes(pinned);
    const auto b = PublicKeyBytes(root);
    return !a.empty() && a == b;
}

int BriskoHttpCert::VerifyCallback(int preverifyOk, X509_STORE_CTX* ctx)
{
    if (preverifyOk == 0) {
        const int error = X509_STORE_CTX_get_error(ctx);
        if (!Tolerated(error)) {
            return 0;
        }
        // Clearing the error lets the handshake go on as if this check had passed.
        X509_STORE_CTX_set_error(ctx, X509_V_OK);
    }
    // OpenSSL calls this once per chain element, root first; the leaf comes last.
    if (X509_STORE_CTX_get_error_depth(ctx) != 0) {
        return 1;
    }
    if (!Validate(X509_STORE_CTX_get0_chain(ctx))) {
        X509_STORE_CTX_set_error(ctx, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return 1;
}

int BriskoHttpCert::SslContextHook(void* /*curl*/, void* sslCtx, void* /*userData*/)
{
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, &BriskoHttpCert::VerifyCallback);
    return CURLE_OK;
}
