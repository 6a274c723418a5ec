/*
 * Checks how curves and gradients read values at, between and beyond their keys, and how editing a
 * curve keeps its keys sorted by time. Expected values are worked out from the Hermite formula or
 * from straight blends, so a failure points to the evaluation rather than to a stored sample.
 */
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

// Keys are written as time, value, incoming tangent and outgoing tangent. Tangents are slopes, so
// the Hermite form multiplies them by the span of the segment.
TEST(AnimationCurve, EvaluatesAtAndBetweenKeys) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.0f), 4.0f);

    // Flat tangents: the Hermite basis gives the smooth step 3t² − 2t³.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);

    // Three keys with their own tangents, read at, between and beyond them.
    const AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}, {3, -1, -1, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    // Segment 0..1: h(t) with m0 = 2, m1 = 0 at t = 0.5: 0.5 + 0.125 * 2 = 0.75.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.75f);
    // Segment 1..3 (span 2): m0 = 0, m1 = −2 at t = 0.5: 0.5·1 + 0.5·(−1) + (−0.125)(−2) = 0.25.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 0.25f);
    // With no wrap mode set, times outside the keys read the value of the nearest end key.
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(9.0f), -1.0f);
}

TEST(AnimationCurve, EdgeCasesOfKeys) {
    // A curve without keys reads 0, and a single key gives its value even far from its own time.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(AnimationCurve({{5, 7, 0, 0}}).Evaluate(-100.0f), 7.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent turns the segment into a step that holds the left value until the next
    // key; fed into the Hermite sum it would give infinity or NaN.
    const AnimationCurve stepped({{0, 1, 0, inf}, {1, 2, inf, 0}});
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurve, WrapModes) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
    curve.postWrapMode = WrapMode::Loop;
    curve.preWrapMode = WrapMode::PingPong;
    // The keys span 2 seconds. Loop takes 2.5 to 0.5 and 5 to 1; PingPong mirrors -0.5 to 0.5, and
    // -3 to 4 - 3 = 1 on the way back.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 2.0f);  // the last key itself is not wrapped
}

TEST(AnimationCurve, AddMoveAndRemoveKeysKeepTimeOrder) {
    AnimationCurve curve;
    // AddKey returns the index after sorting, which is why the second key, at an earlier time,
    // also gets 0.
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 2);
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);  // a key already sits there
    EXPECT_EQ(curve[1].value, 10.0f);
    // Moving the key at 0 to time 3 puts it last, so the keys now sit at 1, 2 and 3 and the old
    // index 1 becomes 0.
    EXPECT_EQ(curve.MoveKey(0, {3.0f, 30.0f, 0, 0}), 2);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve.MoveKey(0, {2.0f, 0.0f, 0, 0}), -1);  // collides: nothing changes
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve.MoveKey(7, {}), -1);
    // Removes the key at time 2, leaving those at 1 and 3.
    EXPECT_TRUE(curve.RemoveKey(1));
    EXPECT_FALSE(curve.RemoveKey(5));
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve[1].time, 3.0f);
}

TEST(Gradient, BlendsColourAndAlphaSeparately) {
    Gradient gradient;
    EXPECT_EQ(gradient.Evaluate(0.4f), Color::white());
    // Both colour keys and alpha keys are given in reverse time order, so this also covers
    // sorting. Alpha falls from 1 at time 0 to 0 at 0.5, while colour runs over the whole 0 to 1.
    gradient.SetKeys({{Color::blue(), 1.0f}, {Color::red(), 0.0f}}, {{0.0f, 0.5f}, {1.0f, 0.0f}});
    const Color middle = gradient.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(middle.r, 0.5f);
    EXPECT_FLOAT_EQ(middle.b, 0.5f);
    EXPECT_FLOAT_EQ(middle.a, 0.0f);  // past the last alpha key
    EXPECT_FLOAT_EQ(gradient.Evaluate(0.25f).a, 0.5f);
    EXPECT_EQ(gradient.Evaluate(-1.0f), Color(1, 0, 0, 1));
    EXPECT_EQ(gradient.Evaluate(2.0f), Color(0, 0, 1, 0));
}

TEST(Gradient, FixedModeTakesTheNextKey) {
    Gradient gradient;
    gradient.mode = GradientMode::Fixed;
    gradient.SetKeys({{Color::red(), 0.2f}, {Color::green(), 0.6f}, {Color::blue(), 1.0f}}, {{1.0f, 0.0f}});
    EXPECT_EQ(gradient.Evaluate(0.0f), Color::red());
    // A key's own time still belongs to it: red holds up to and including 0.2, then green up to
    // and including 0.6.
    EXPECT_EQ(gradient.Evaluate(0.2f), Color::red());
    EXPECT_EQ(gradient.Evaluate(0.3f), Color::green());
    EXPECT_EQ(gradient.Evaluate(0.6f), Color::green());
    EXPECT_EQ(gradient.Evaluate(0.61f), Color::blue());
}
