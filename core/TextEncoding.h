#pragma once

#include <cstdint>
#include <span>
#include <string>

/// Turns the bytes of a text file into UTF-8, the way the file layer reads text.
class TextEncoding {
public:
    /// A leading byte-order mark picks the encoding (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) and is
    /// removed; without one the bytes are UTF-8 and are passed through. Code units that do not
    /// form a character (a lone surrogate, a cut-off unit at the end) become U+FFFD.
    [[nodiscard]] static std::string DecodeToUtf8(std::span<const uint8_t> bytes);
};
