#pragma once

#include <glm/vec4.hpp>

#include <cstdint>

namespace engine {

struct Color32;

/// A colour as four floats, nominally in [0, 1] (values outside are kept; HDR).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    /// From bytes: each channel / 255.
    Color(const Color32& c);  // NOLINT: implicit on purpose, bytes and floats mix freely

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    /// Channel-wise blend with t clamped to [0, 1].
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);

    /// Hue, saturation and value in [0, 1] of an RGB colour (alpha ignored).
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    /// Opaque RGB colour from hue (wrapped into [0, 1)), saturation and value.
    static Color HSVToRGB(float h, float s, float v);

    /// The colour converted from gamma (sRGB) to linear space, alpha kept.
    [[nodiscard]] Color linear() const;
    /// The colour converted from linear to gamma (sRGB) space, alpha kept.
    [[nodiscard]] Color gamma() const;
    /// Largest of r, g, b.
    [[nodiscard]] float maxColorComponent() const;

    [[nodiscard]] glm::vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

    friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(const Color& x, float f) { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
    friend constexpr Color operator*(float f, const Color& x) { return x * f; }
    friend constexpr Color operator/(const Color& x, float f) { return {x.r / f, x.g / f, x.b / f, x.a / f}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

/// A colour as four bytes.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    /// From floats: each channel clamped to [0, 1], times 255, rounded to nearest.
    Color32(const Color& c);  // NOLINT: implicit on purpose, bytes and floats mix freely

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace engine
