/*
 * Checks colour conversions against known values and random numbers against their documented
 * bounds. The generator is shared, so each random test seeds it first and does not depend on which
 * tests ran before.
 */
#include "engine/math/Color.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <set>

using namespace engine;

TEST(Color, BytesAndHsv) {
    // Half of 255 is 127.5, which must round up to 128, and the alpha of 2 must be clamped to 255.
    EXPECT_EQ(Color32(Color(1.0f, 0.5f, 0.0f, 2.0f)), Color32(255, 128, 0, 255));
    const Color back = Color32(255, 51, 0, 0);
    EXPECT_FLOAT_EQ(back.g, 0.2f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
    float h, s, v;
    // Hue is a fraction of a full turn, so cyan at 180 degrees reads 0.5; value is the largest
    // component.
    Color::RGBToHSV(Color(0, 0.5f, 0.5f), h, s, v);
    EXPECT_FLOAT_EQ(h, 0.5f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    const Color rgb = Color::HSVToRGB(h, s, v);
    EXPECT_FLOAT_EQ(rgb.g, 0.5f);
    EXPECT_FLOAT_EQ(rgb.b, 0.5f);
    EXPECT_FLOAT_EQ(rgb.r, 0.0f);
    // The sRGB curve maps 0.5 to ((0.5 + 0.055) / 1.055)^2.4, about 0.21404.
    EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).linear().r, 0.214041f, 1e-5f);
    EXPECT_NEAR(Color(0.214041f, 0, 0).gamma().r, 0.5f, 1e-5f);
}

TEST(Random, RangesHonourTheirBounds) {
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(0, 4);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 4);
        seen.insert(n);
        const float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        const int down = Random::Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(down, 2);
        ASSERT_LE(down, 5);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(Random::Range(7, 7), 7);
    // The span here is 2^32 - 1, which an int cannot hold, so a plain max - min would overflow.
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, ShapesAndSeeding) {
    Random::InitState(7);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-5f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-5f);
        ASSERT_NEAR(glm::length(Random::rotation()), 1.0f, 1e-5f);
    }
    Random::InitState(99);
    // Elements of a braced list are evaluated left to right, so the stored order is the draw
    // order.
    const float first[] = {Random::value(), Random::value(), Random::value()};
    Random::InitState(99);
    for (float expected : first) EXPECT_EQ(Random::value(), expected);
}
