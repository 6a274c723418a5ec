#pragma once

#include <string>

#include "engine/math/Color.h"

/// Colours as bytes and as hexadecimal text.
struct ColorTypeConverter {
    static constexpr const char* hex = "0123456789ABCDEF";

    /// The integer part of `f` clamped to [0, 1] times 255.
    [[nodiscard]] static int ToByte(float f);
    /// "#RRGGBB" in upper case; alpha is ignored.
    [[nodiscard]] static std::string ToRGBHex(const engine::Color& colour);
    /// Appends the same six digits, without "#".
    static void AppendHex(std::string& builder, const engine::Color& colour);
};
