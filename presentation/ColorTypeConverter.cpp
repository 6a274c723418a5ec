/*
 * Turns colour channels into bytes and then into pairs of hex digits; ToRGBHex adds only the
 * leading sign to what AppendHex writes.
 */
#include "presentation/ColorTypeConverter.h"

#include <algorithm>

// Clamping first keeps the result within 0 to 255; the cast drops the fraction, so 0.5 gives 127,
// written as 7F.
int ColorTypeConverter::ToByte(float f) { return static_cast<int>(std::clamp(f, 0.0f, 1.0f) * 255.0f); }

std::string ColorTypeConverter::ToRGBHex(const engine::Color& colour) {
    std::string text = "#";
    AppendHex(text, colour);
    return text;
}

void ColorTypeConverter::AppendHex(std::string& builder, const engine::Color& colour) {
    for (const float channel : {colour.r, colour.g, colour.b}) {
        const int byte = ToByte(channel);
        builder += hex[(byte >> 4) & 0xF];
        builder += hex[byte & 0xF];
    }
}
