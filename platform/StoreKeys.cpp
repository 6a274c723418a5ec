/*
 * Makes, stores and uses the store's signing key through OpenSSL. `LoadOrCreate` is the way in: it
 * takes the key from the PEM file or generates and writes one, and the resulting object owns it
 * until destruction. `Sign` and `publicKeyBase64` use that key and return base64, which the static
 * `Verify` decodes again without needing an object.
 */
#include "platform/StoreKeys.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/AtomicFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The header keeps the key as `void*`, so it needs no OpenSSL include; this restores the type.
EVP_PKEY* Key(void* k) { return static_cast<EVP_PKEY*>(k); }

// Every started group of 3 bytes gives 4 characters: 256 bytes give 4 * (258 / 3) = 344.
// `EVP_EncodeBlock` also writes a closing NUL, which lands on the string's own terminator.
std::string Base64(const unsigned char* data, std::size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// `EVP_DecodeBlock` counts padding as decoded zero bytes, so one byte is taken off for each
// closing '='. "QQ==" decodes to 3 bytes and is cut to 1. The length check up front also makes the
// look at the last two characters valid.
bool Unbase64(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    out.assign(3 * text.size() / 4, 0);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return false;
    std::size_t size = static_cast<std::size_t>(n);
    if (text.back() == '=') --size;
    if (text[text.size() - 2] == '=') --size;
    out.resize(size);
    return true;
}

// Returns null when the text holds no private key; otherwise the caller owns the result.
EVP_PKEY* ReadKey(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string pem = text.str();
    // The BIO reads `pem` in place, so the text may be wiped only after the key is parsed.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    OPENSSL_cleanse(pem.data(), pem.size());
    return key;
}

void WriteKey(EVP_PKEY* key, const fs::path& file) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)) {
        BIO_free(bio);
        throw std::runtime_error("the store key could not be encoded");
    }
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so it is copied and wiped before `BIO_free`.
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    OPENSSL_cleanse(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    // The result is kept rather than tested at once, so that `pem` is wiped on failure too.
    const bool ok = WriteFileAtomically(file, pem, 0600);
    OPENSSL_cleanse(pem.data(), pem.size());
    if (!ok) throw std::runtime_error("the store key could not be written to " + file.string());
}

}  // namespace

StoreKeys::~StoreKeys() { EVP_PKEY_free(Key(key_)); }

std::unique_ptr<StoreKeys> StoreKeys::LoadOrCreate(const fs::path& file) {
    std::error_code error;
    if (fs::exists(file, error)) {
        if (EVP_PKEY* key = ReadKey(file)) return std::unique_ptr<StoreKeys>(new StoreKeys(key));
        // Moves the unusable file out of the way before `WriteKey` puts the new key under the same
        // name.
        SetAsideCorrupt(file);
    }
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) throw std::runtime_error("the store key could not be made");
    // Ownership is taken before writing, so the key is freed if `WriteKey` throws.
    std::unique_ptr<StoreKeys> keys(new StoreKeys(key));
    WriteKey(key, file);
    return keys;
}

std::string StoreKeys::Sign(const std::string& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t size = 0;
    std::vector<unsigned char> signature;
    // With a null output, `EVP_DigestSign` only reports the room needed; the second call signs and
    // sets `size` to the length really used.
    bool ok = EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, Key(key_)) == 1 &&
              EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    if (ok) {
        signature.resize(size);
        ok = EVP_DigestSign(ctx, signature.data(), &size, reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
    }
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("the store could not sign a purchase");
    return Base64(signature.data(), size);
}

std::string StoreKeys::publicKeyBase64() const {
    unsigned char* der = nullptr;
    // Given a null pointer, `i2d_PUBKEY` allocates the buffer itself, hence the `OPENSSL_free`
    // below.
    const int size = i2d_PUBKEY(Key(key_), &der);
    if (size <= 0) throw std::runtime_error("the store's public key could not be encoded");
    std::string out = Base64(der, static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return out;
}

bool StoreKeys::Verify(const std::string& publicKeyBase64, const std::string& data, const std::string& signatureBase64) {
    std::vector<unsigned char> der, signature;
    if (!Unbase64(publicKeyBase64, der) || !Unbase64(signatureBase64, signature)) return false;
    // `d2i_PUBKEY` advances the pointer it is given, so it gets a copy.
    const unsigned char* p = der.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
    if (!key) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Only 1 means a match; 0 and negative error results both come out as false.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                    EVP_DigestVerify(ctx, signature.data(), signature.size(),
                                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace platform
