/*
 * Verifies purchase data against an RSA public key that is held as base64 text. LoadPublicKey
 * fills the key from a setting or marks it to be fetched later, and Verify does that fetch on its
 * first call. The mutex guards the key and the mark, while decoding and the signature check work
 * on a copy outside it. Failures along the way end in false.
 */
#include "store/PurchaseSignature.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "core/Global.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "platform/BillingService.h"
#include "platform/Platform.h"

namespace {

/// Standard base64 without line breaks; none for malformed text.
bool DecodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    // Base64 comes in groups of four characters that give three bytes each, which also sets the
    // buffer size.
    if (text.empty() || text.size() % 4 != 0) return false;
    out.resize(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return false;
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as decoded zero bytes, so each "=" takes one off: "QQ=="
    // reports 3 bytes and keeps 1.
    if (text.back() == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return true;
}

// A line break at the end of the setting would spoil the base64 length.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool PurchaseSignature::LoadPublicKey() {
    std::string key;
    try {
        if (auto text = engine::Resources::Load<engine::TextAsset>(Global::ResourceRoot() + PUBLIC_KEY_RESOURCE))
            key = Trim(text->text());
    } catch (const std::exception&) {
        key.clear();  // an unreadable setting counts as an empty one
    }
    SetPublicKey(key);
    // Locked only now, because SetPublicKey takes the same non-recursive mutex and clears the
    // mark.
    std::lock_guard lock(mutex_);
    askStore_ = key.empty() && platform::Platform::Exists();
    return !key.empty() || askStore_;
}

void PurchaseSignature::SetPublicKey(std::string publicKeyBase64) {
    std::lock_guard lock(mutex_);
    publicKey_ = std::move(publicKeyBase64);
    askStore_ = false;
}

bool PurchaseSignature::Verify(const std::string& data, const std::string& signature) {
    std::string key;
    {
        std::lock_guard lock(mutex_);
        if (askStore_) {
            // Cleared before asking, so the store is asked once even if that fails.
            askStore_ = false;
            try {
                // A purchase to check was signed with this key, so it is made by now.
                if (platform::Platform::Exists()) publicKey_ = platform::Platform::Current().store().publicKeyBase64();
            } catch (const std::exception&) {
                publicKey_.clear();  // no key: nothing verifies
            }
        }
        key = publicKey_;
    }
    std::vector<unsigned char> der, sig;
    if (!DecodeBase64(key, der) || !DecodeBase64(signature, sig)) return false;
    const unsigned char* p = der.data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())),
                                                             &EVP_PKEY_free);
    // Other key types are refused even when they parse.
    if (!pkey || EVP_PKEY_base_id(pkey.get()) != EVP_PKEY_RSA) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, pkey.get()) != 1) return false;
    // Only 1 means a match; OpenSSL reports errors with other values, some of them negative.
    return EVP_DigestVerify(ctx.get(), sig.data(), sig.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}
