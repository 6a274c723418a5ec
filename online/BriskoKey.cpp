/*
 * Checks RSA signatures on texts that carry them in leading "//sig-" lines, and hands out the text
 * behind those lines only when the signature fits. The key comes from a resource on first use or
 * from SetPublicKey, and both ways pass through ParseKey. A missing key makes every check fail.
 */
#include "online/BriskoKey.h"

#include "online/OnlineEnvironment.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

KeyPtr ParseKey(const std::string& pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // Other key types are refused here because the verification sets RSA padding.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        key.reset();
    }
    return key;
}

// Main thread only; loaded from the resource on first use.
KeyPtr& PublicKey()
{
    // Runs once: if the resource is missing or unusable, the key stays null until SetPublicKey
    // replaces it.
    static KeyPtr key = [] {
        auto pem = OnlineEnvironment::Get().LoadTextResource(BriskoKey::PUBLIC_KEY_RESOURCE);
        return pem ? ParseKey(*pem) : KeyPtr(nullptr, &EVP_PKEY_free);
    }();
    return key;
}

std::optional<std::vector<unsigned char>> DecodeBase64(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes: "TWE=" yields 3, less one "=" leaves the 2
    // bytes of "Ma".
    std::size_t pad = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && pad < 2; ++it) {
        ++pad;
    }
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

}  // namespace

bool BriskoKey::SetPublicKey(const std::string& pem)
{
    KeyPtr key = ParseKey(pem);
    if (!key) {
        return false;
    }
    PublicKey() = std::move(key);
    return true;
}

std::optional<std::string> BriskoKey::GetVerifiedString(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    std::size_t p = 0;
    std::optional<std::vector<unsigned char>> signature;
    // Lines with another number after "//sig-" are skipped; if "//sig-0:" occurs twice, the last
    // one counts. In "//sig-0:QUJD\r\nhello" the line feed is at 13, `end` moves back to 12,
    // "QUJD" is decoded and `p` becomes 14, the start of "hello".
    while (text->compare(p, 6, "//sig-") == 0) {
        const auto lf = text->find('\n', p);
        if (lf == std::string::npos) {
            return std::nullopt;
        }
        if (text->compare(p, 8, "//sig-0:") == 0) {
            std::size_t end = lf;
            if (end > p + 8 && (*text)[end - 1] == '\r') {
                --end;
            }
            signature = DecodeBase64(text->substr(p + 8, end - p - 8));
            if (!signature) {
                return std::nullopt;
            }
        }
        p = lf + 1;
    }
    EVP_PKEY* key = PublicKey().get();
    // An RSA signature is as long as the modulus: 256 bytes for a 2048-bit key, or 344 Base64
    // characters.
    if (!signature || key == nullptr || signature->size() != static_cast<std::size_t>(EVP_PKEY_get_size(key))) {
        return std::nullopt;
    }
    // The signature covers these bytes exactly, line endings included, but not the signature
    // lines. The same string is verified and returned.
    std::string body = text->substr(p);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Owned by `ctx`, so it is not freed here.
    EVP_PKEY_CTX* pctx = nullptr;
    if (EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) {
        return std::nullopt;
    }
    const int ok = EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                                    reinterpret_cast<const unsigned char*>(body.data()), body.size());
    // Compared with 1 because a failure may also be reported as a negative value, which would pass
    // as true.
    if (ok != 1) {
        return std::nullopt;
    }
    return body;
}
