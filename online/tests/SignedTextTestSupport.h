#pragma once

// Signs texts with the test signing key (tests/fixtures/online/sign-test.key), for the tests of
// everything that reads signed texts. Header-only; not part of the library.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace online_testing {

/// `body` as a signed text: a "//sig-0:" line with its base64 RSA/SHA-256 signature, then `body`.
inline std::string SignWithTestKey(const std::string& body) {
    std::ifstream in(std::string(ZS_FIXTURES_DIR) + "/online/sign-test.key", std::ios::binary);
    std::stringstream pemText;
    pemText << in.rdbuf();
    const std::string pem = pemText.str();
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t len = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    std::vector<unsigned char> sig(len);
    EVP_DigestSign(ctx, sig.data(), &len, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    std::string b64(4 * ((len + 2) / 3) + 1, '\0');
    b64.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), sig.data(), static_cast<int>(len))));
    return "//sig-0:" + b64 + "\n" + body;
}

} // namespace online_testing
