#include "engine/math/Random.h"

#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

// xorshift128: small, fast and the same on every platform (the standard
// library's distributions are not).
struct Generator {
    std::uint32_t x, y, z, w;

    void Seed(std::uint32_t seed) {
        // Spread the seed over the four words with a multiplicative step (1812433253, Knuth's).
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
        if ((x | y | z | w) == 0u) w = 1u;
    }

    std::uint32_t Next() {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

std::mutex& GeneratorMutex() {
    static std::mutex mutex;
    return mutex;
}

Generator& SharedGenerator() {
    static Generator generator = [] {
        Generator g{};
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        g.Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
        return g;
    }();
    return generator;
}

std::uint32_t NextBits() {
    std::lock_guard lock(GeneratorMutex());
    return SharedGenerator().Next();
}

// A float in [0, 1] inclusive from 23 random bits.
float NextUnit() {
    constexpr std::uint32_t kMax = (1u << 23) - 1u;
    return static_cast<float>(NextBits() & kMax) / static_cast<float>(kMax);
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    std::lock_guard lock(GeneratorMutex());
    SharedGenerator().Seed(seed);
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    const std::int64_t span = max > min ? std::int64_t{max} - min : std::int64_t{min} - max;
    const std::uint64_t wide = (std::uint64_t{NextBits()} << 32) | NextBits();
    const auto offset = static_cast<std::int64_t>(wide % static_cast<std::uint64_t>(span));
    return static_cast<int>(max > min ? min + offset : min - offset);
}

float Random::Range(float min, float max) { return Mathf::LerpUnclamped(min, max, NextUnit()); }

float Random::value() { return NextUnit(); }

glm::vec3 Random::insideUnitSphere() {
    // A uniform direction scaled by the cube root of a uniform value is uniform by volume.
    return onUnitSphere() * std::cbrt(NextUnit());
}

glm::vec3 Random::onUnitSphere() {
    const float z = NextUnit() * 2.0f - 1.0f;
    const float angle = NextUnit() * 2.0f * Mathf::PI;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

glm::vec2 Random::insideUnitCircle() {
    const float angle = NextUnit() * 2.0f * Mathf::PI;
    const float r = std::sqrt(NextUnit());
    return {r * std::cos(angle), r * std::sin(angle)};
}

glm::quat Random::rotation() {
    // Shoemake's method: uniform over the unit quaternions.
    const float u1 = NextUnit();
    const float u2 = NextUnit() * 2.0f * Mathf::PI;
    const float u3 = NextUnit() * 2.0f * Mathf::PI;
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace engine
