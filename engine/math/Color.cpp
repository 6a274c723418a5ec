/*
 * Converts colours between floats and bytes, RGB and HSV, and gamma and linear space, and blends
 * them. Byte conversion and Lerp clamp their input, while LerpUnclamped lets t run past either
 * end.
 */
#include "engine/math/Color.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Clamping first keeps the product within a byte; 0.5 gives 127.5, which rounds to 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = rgb.maxColorComponent();
    const float min = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = max - min;
    v = max;
    // Black would divide by zero, so its saturation is set to 0.
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; 0 stands in and the division by delta is avoided.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == rgb.r) sector = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g) sector = 2.0f + (rgb.b - rgb.r) / delta;
    else sector = 4.0f + (rgb.r - rgb.g) / delta;
    // The sector is negative when red leads and blue exceeds green: (1, 0, 0.5) gives -0.5, which
    // wraps to a hue of about 0.917.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    // A tiny negative hue can round up to 1 when wrapped, so it is folded back to 0.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    const float scaled = Mathf::Repeat(h, 1.0f) * 6.0f;
    // The cap keeps the index in range should rounding bring scaled up to 6. Hue 0.5 at full
    // saturation and value gives sector 3 with f = 0, so {p, q, v} is (0, 1, 1), cyan.
    const int sector = std::min(5, static_cast<int>(std::floor(scaled)));
    const float f = scaled - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

Color Color::linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

float Color::maxColorComponent() const { return std::max({r, g, b}); }

}  // namespace engine
