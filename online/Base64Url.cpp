/*
 * Turns bytes and text into forms that fit in a URL: Encode rewrites OpenSSL's Base64 output into
 * the URL alphabet, and EscapeUriValue percent-encodes byte by byte.
 */
#include "online/Base64Url.h"

#include <openssl/evp.h>

std::string Base64Url::Encode(const std::vector<std::uint8_t>& bytes)
{
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // writes: 16 bytes need 4 * 6 + 1 = 25.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    for (auto& c : out) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    while (!out.empty() && out.back() == '=') {
        out.pop_back();
    }
    return out;
}

std::string Base64Url::EscapeUriValue(const std::string& value)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
