/*
 * Decodes a text file's bytes by first matching a byte-order mark, then handing the rest to the
 * UTF-16 or UTF-32 reader with the byte order the mark implies. Both readers turn their units into
 * code points and pass them to one UTF-8 writer, which also replaces invalid values. UTF-8 input
 * skips that path and is copied unchecked.
 */
#include "core/TextEncoding.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past the Unicode limit have no valid UTF-8 form. Replacing them here
    // lets the readers pass on whatever they read.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = REPLACEMENT;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FromUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> char32_t {
        return bigEndian ? static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1])
                         : static_cast<char32_t>(bytes[i + 1] << 8 | bytes[i]);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t first = unit(i);
        // A high surrogate needs a whole second unit, hence the check for four bytes. If the pair
        // fails, only the first unit is consumed and the next one is decoded on its own.
        if (first >= 0xD800 && first <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t second = unit(i + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, first);
    }
    // An odd byte count leaves half a unit over.
    if (i < bytes.size()) {
        AppendUtf8(out, REPLACEMENT);
    }
    return out;
}

std::string FromUtf32(std::span<const uint8_t> bytes, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t c = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Bytes are taken most significant first, so little-endian input is read backwards
            // from i + 3.
            const size_t at = bigEndian ? i + k : i + 3 - k;
            c = (c << 8) | bytes[at];
        }
        AppendUtf8(out, c);
    }
    // One to three leftover bytes give a single replacement character.
    if (i < bytes.size()) {
        AppendUtf8(out, REPLACEMENT);
    }
    return out;
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark) {
    if (bytes.size() < mark.size()) {
        return false;
    }
    size_t i = 0;
    for (const uint8_t b : mark) {
        if (bytes[i++] != b) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string TextEncoding::DecodeToUtf8(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        return {bytes.begin() + 3, bytes.end()};
    }
    // Must be tested before the UTF-16 little-endian mark, whose FF FE is also the start of this
    // one.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        return FromUtf32(bytes.subspan(4), false);
    }
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return FromUtf32(bytes.subspan(4), true);
    }
    if (StartsWith(bytes, {0xFF, 0xFE})) {
        return FromUtf16(bytes.subspan(2), false);
    }
    if (StartsWith(bytes, {0xFE, 0xFF})) {
        return FromUtf16(bytes.subspan(2), true);
    }
    return {bytes.begin(), bytes.end()};
}
