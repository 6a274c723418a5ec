/*
 * Changes case one UTF-16 unit at a time from fixed ranges of Latin, Greek and Cyrillic letters,
 * independent of the locale. The result always has the input's length, and units outside the
 * ranges, surrogates included, pass through unchanged.
 */
#include "script/TextCase.h"

namespace BriskoScript {
namespace {

char16_t Lower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c < 0xC0) return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    // Here capitals and small letters alternate, so the partner is the next unit. Which parity is
    // the capital differs between ranges: even here, odd from 0x139.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) return static_cast<char16_t>(c + 1);
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return static_cast<char16_t>(c + 1);
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return static_cast<char16_t>(c + 1);
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return static_cast<char16_t>(c + 1);
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
    return c;
}

// Not a full inverse of Lower: the micro sign 0xB5 and final sigma 0x3C2 become Greek capitals,
// which Lower turns into 0x3BC and 0x3C3.
char16_t Upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x39C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if (c >= 0x101 && c <= 0x137 && c % 2 == 1 && c != 0x131) return static_cast<char16_t>(c - 1);
    if (c >= 0x13A && c <= 0x148 && c % 2 == 0) return static_cast<char16_t>(c - 1);
    if (c >= 0x14B && c <= 0x177 && c % 2 == 1) return static_cast<char16_t>(c - 1);
    if (c >= 0x17A && c <= 0x17E && c % 2 == 0) return static_cast<char16_t>(c - 1);
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    // This block lies 80 above its capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    return c;
}

}  // namespace

std::u16string ToLowerInvariant(const std::u16string& text) {
    // The copy is edited in place, so the caller's text stays untouched.
    std::u16string out(text);
    for (char16_t& c : out) c = Lower(c);
    return out;
}

std::u16string ToUpperInvariant(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& c : out) c = Upper(c);
    return out;
}

}  // namespace BriskoScript
