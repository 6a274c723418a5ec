#include "engine/math/Noise.h"

#include "engine/math/Mathf.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine::Mathf {
namespace {

// A fixed permutation of 0..255 built once by a Fisher-Yates shuffle driven by a
// small LCG, so the noise field is the same on every run and every machine.
std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x5EED1234u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        const int j = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(i + 1));
        std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
    }
    std::array<std::uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[static_cast<size_t>(i)] = p[static_cast<size_t>(i & 255)];
    return doubled;
}

const std::array<std::uint8_t, 512>& Permutation() {
    static const std::array<std::uint8_t, 512> table = MakePermutation();
    return table;
}

// The lattice coordinate `f` (a whole number) modulo 256, without an integer cast that
// could overflow for huge inputs.
int LatticeIndex(float f) { return static_cast<int>(f - 256.0f * std::floor(f / 256.0f)) & 255; }

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the offset (x, y) with one of eight gradients: the four axes and
// the four diagonals scaled to unit length.
float Gradient(std::uint8_t hash, float x, float y) {
    constexpr float d = 0.70710678f;
    switch (hash & 7) {
        case 0: return x;
        case 1: return -x;
        case 2: return y;
        case 3: return -y;
        case 4: return (x + y) * d;
        case 5: return (x - y) * d;
        case 6: return (-x + y) * d;
        default: return (-x - y) * d;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const auto& perm = Permutation();
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = LatticeIndex(fx);
    const int iy = LatticeIndex(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const auto hash = [&](int i, int j) { return perm[static_cast<size_t>(perm[static_cast<size_t>(i)] + j)]; };
    const float n00 = Gradient(hash(ix, iy), dx, dy);
    const float n10 = Gradient(hash(ix + 1, iy), dx - 1.0f, dy);
    const float n01 = Gradient(hash(ix, iy + 1), dx, dy - 1.0f);
    const float n11 = Gradient(hash(ix + 1, iy + 1), dx - 1.0f, dy - 1.0f);
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    // With unit gradients |n| stays below √½; scale so the field spans most of [0, 1].
    return Clamp01(0.5f + n * 0.70710678f);
}

}  // namespace engine::Mathf
