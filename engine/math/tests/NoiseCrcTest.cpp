#include "engine/math/Crc32.h"
#include "engine/math/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Crc32, StandardChecksumAsSignedInt) {
    EXPECT_EQ(Crc32("Lean"), 1752573931);
    EXPECT_EQ(Crc32("123456789"), static_cast<std::int32_t>(0xCBF43926u));  // the standard check value
    EXPECT_LT(Crc32("123456789"), 0);  // high bit set: negative, bit pattern kept
    EXPECT_EQ(Crc32(""), 0);
    const char bytes[] = {'L', 'e', 'a', 'n'};
    EXPECT_EQ(Crc32(bytes, sizeof bytes), 1752573931);
}

TEST(PerlinNoise, StaysInRangeAndCoversIt) {
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            const float n = Mathf::PerlinNoise(i * 0.137f - 13.0f, j * 0.071f + 4.0f);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    EXPECT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);  // lattice points
    EXPECT_EQ(Mathf::PerlinNoise(NAN, 1.0f), 0.5f);
    const float far = Mathf::PerlinNoise(3e9f, -7e12f);  // far from the origin: still in range
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 1.0f);
    EXPECT_EQ(Mathf::PerlinNoise(0.25f + 256.0f, 0.75f - 512.0f), Mathf::PerlinNoise(0.25f, 0.75f));  // period 256
}

TEST(PerlinNoise, IsContinuousAndRepeatable) {
    // A step of 0.001 moves the value by well under 0.01 (the gradient is bounded).
    for (float x = -5.0f; x < 5.0f; x += 0.0371f) {
        const float a = Mathf::PerlinNoise(x, 0.3f);
        ASSERT_LT(std::fabs(Mathf::PerlinNoise(x + 0.001f, 0.3f) - a), 0.01f) << x;
        ASSERT_LT(std::fabs(Mathf::PerlinNoise(x, 0.301f) - a), 0.01f) << x;
        ASSERT_EQ(Mathf::PerlinNoise(x, 0.3f), a);
    }
    // Not constant along a line through y = 0, as the wander uses it.
    EXPECT_NE(Mathf::PerlinNoise(0.3f, 0.0f), Mathf::PerlinNoise(1.7f, 0.0f));
}
