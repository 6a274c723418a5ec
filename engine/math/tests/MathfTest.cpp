/*
 * Checks the scalar helpers: clamping and blending, angles, repetition, rounding and damped
 * smoothing. Simple functions are compared with values worked out by hand, while SmoothDamp is
 * also run beside ReferenceStep, a separate double-precision version of the same step. The
 * smoothing tests pass one velocity variable through successive calls, because that is where the
 * motion's state lives.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // Bounds may run downwards: (3.5 - 4) / (2 - 4) = 0.25. Equal bounds must give 0 instead of
    // dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

TEST(Mathf, AnglesTakeTheShortWayRound) {
    struct Case { float current, target, delta; };
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {720, 90, 90}, {-90, 90, 180}, {30, 30, 0},
    };
    // Results lie in (-180, 180], so a half turn is +180 whichever way it is written. From 720 to
    // 90 the raw difference of -630 comes back to 90 after two full turns.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current << " → " << c.target;
    // The result is not wrapped: 350 plus half of the +20 difference is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // When the step covers the whole difference, the target comes back as it was passed, 10 and
    // not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, MoveTowardsStopsOnTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -2.0f), -2.0f);  // a negative delta moves away
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case { float t, length, repeat, pingPong; };
    // Repeat has a period of length and PingPong of twice the length. For t = 4 and length 3 that
    // gives 4 - 3 = 1 and 6 - 4 = 2; t = -1 wraps to 2 but mirrors to 1.
    const Case cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {3, 3, 0, 3}, {4, 3, 1, 2}, {6, 3, 0, 0}, {-1, 3, 2, 1}, {7.5f, 3, 1.5f, 1.5f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
    }
}

TEST(Mathf, SmoothStepSignAndApproximately) {
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625, scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive too.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // half to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
}

// The critically damped step written out from its definition, in double precision.
static double ReferenceStep(double current, double target, double& v, double T, double dt) {
    // Uses the same floor as the code under test. There is no speed limit here, so it can only be
    // compared with calls whose limit is infinite.
    T = std::max(T, 0.0001);
    const double w = 2.0 / T, q = w * dt;
    const double e = 1.0 / (1.0 + q + 0.48 * q * q + 0.235 * q * q * q);
    const double c = current - target, s = (v + w * c) * dt;
    // Must come after s is computed, since s needs the velocity from before the step.
    v = (v - w * s) * e;
    double result = target + (c + s) * e;
    // Reaching the far side of the target from either direction ends the motion there with zero
    // velocity.
    if ((current < target && result > target) || (current >= target && result <= target)) {
        result = target;
        v = 0.0;
    }
    return result;
}

TEST(Mathf, SmoothDampFollowsTheCriticallyDampedStep) {
    // 0 → 10, smooth time 0.3 s, 60 frames a second: the first steps by hand.
    float value = 0.0f, velocity = 0.0f;
    // Here w = 6.667, q = 0.111 and e = 0.895. The displacement of -10 gives s = -1.111, so the
    // value is 10 - 11.111 * 0.895, about 0.056, and the velocity 7.407 * 0.895, about 6.63.
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_NEAR(value, 0.0559201f, 1e-5f);
    EXPECT_NEAR(velocity, 6.62939f, 1e-4f);

    double refValue = 0.0, refVelocity = 0.0;
    value = 0.0f;
    velocity = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        refValue = ReferenceStep(refValue, 10.0, refVelocity, 0.3, 1.0 / 60.0);
        // Both versions feed their own results back in, so this also bounds how far rounding
        // errors build up over 120 steps.
        ASSERT_NEAR(value, refValue, 1e-4) << "frame " << frame;
        ASSERT_NEAR(velocity, refVelocity, 1e-3) << "frame " << frame;
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);  // two seconds is several smooth times
}

TEST(Mathf, SmoothDampHonoursTheSpeedLimit) {
    float value = 0.0f, velocity = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        const float before = value;
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 5.0f, 0.02f);
        // At 5 units a second a step of 0.02 s may cover at most 0.1; the small extra allows for
        // rounding.
        ASSERT_LE(value - before, 5.0f * 0.02f + 1e-5f);
    }
    // The limit caps how far the spring is pulled, so it settles a little under it.
    EXPECT_LE(velocity, 5.0f);
    // The pull is held at 5 * 0.1 = 0.5; repeating the reference step with that pull settles at
    // about 4.48.
    EXPECT_GT(velocity, 4.0f);
}

TEST(Mathf, SmoothDampStopsOnTheTargetWithoutNaN) {
    // A large step overshoots the target; it stops there with velocity 0.
    float velocity = 50.0f;
    // Without the stop the step would land at about 10.014: the remaining 29 is damped by 1 /
    // 2093.
    EXPECT_EQ(Mathf::SmoothDamp(9.0f, 10.0f, velocity, 0.1f, Mathf::Infinity, 1.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Already on the target with a zero step: no division by the step.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, velocity, 0.1f, Mathf::Infinity, 0.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A zero smooth time is floored: all but there in one step, with no overshoot or NaN.
    velocity = 0.0f;
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.0f, Mathf::Infinity, 1.0f / 30.0f), 1.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(velocity));
}

TEST(Mathf, SmoothDampAngleCrossesZero) {
    float velocity = 0.0f;
    float angle = 350.0f;
    // 200 steps of 0.02 s are 4 seconds, or 20 smooth times, enough to settle. The angle is fed
    // back unwrapped, which is why it ends at 370 rather than 10.
    for (int i = 0; i < 200; ++i) angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(angle, 370.0f, 0.01f);  // went forwards by 20°, not back by 340°
}
