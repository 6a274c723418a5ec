#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Text forms of bytes and values for addresses.
struct Base64Url {
    /// Base64 with "-" and "_" for "+" and "/" and no padding; 16 bytes give 22 characters.
    [[nodiscard]] static std::string Encode(const std::vector<std::uint8_t>& bytes);
    /// Percent-encodes every UTF-8 byte outside A-Z a-z 0-9 "-" "_" "." "~", lower-case hex.
    [[nodiscard]] static std::string EscapeUriValue(const std::string& value);
};
