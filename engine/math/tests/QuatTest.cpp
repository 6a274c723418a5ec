/*
 * Checks the quaternion helpers against results that can be worked out by hand, with +X right, +Y
 * up, +Z forward and angles in degrees. Rotations are judged in two ways: by where they send an
 * axis, or as whole rotations through Quat::Approximately, which is used where several sets of
 * angles describe the same turn. The tests share no state and can run in any order.
 */
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

#include "VecAssertions.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using namespace engine;

TEST(Quat, PositiveAnglesFollowTheLeftHandedConvention) {
    EXPECT_VEC_NEAR(Quat::Euler(0, 90, 0) * Vec::Forward, Vec::Right, 1e-6f);  // yaw right
    EXPECT_VEC_NEAR(Quat::Euler(90, 0, 0) * Vec::Forward, Vec::Down, 1e-6f);   // pitch down
    EXPECT_VEC_NEAR(Quat::Euler(0, 0, 90) * Vec::Right, Vec::Up, 1e-6f);      // roll
    EXPECT_VEC_NEAR(Quat::AngleAxis(90, Vec::Up) * Vec::Forward, Vec::Right, 1e-6f);
}

TEST(Quat, EulerAppliesZThenXThenY) {
    const glm::quat q = Quat::Euler(30, 40, 50);
    // The right-hand factor of a product acts first, so this turns 50 degrees about Z, then 30
    // about X, then 40 about Y.
    const glm::quat expected = Quat::AngleAxis(40, Vec::Up) * Quat::AngleAxis(30, Vec::Right) *
                               Quat::AngleAxis(50, Vec::Forward);
    EXPECT_TRUE(Quat::Approximately(q, expected));
}

TEST(Quat, EulerRoundTrips) {
    const glm::vec3 cases[] = {
        {0, 0, 0}, {10, 20, 30}, {350, 0, 0}, {0, 270, 0}, {45, 135, 315}, {315, 10, 0}, {89, 30, 60}, {271, 5, 5},
    };
    for (const auto& angles : cases) {
        // The angles themselves are compared here, so each case keeps x within 90 degrees of level
        // (0 to 90, or 270 to 360). The 89 and 271 cases sit one degree from a pole, where y and z
        // nearly share an axis and small rounding errors grow.
        const glm::vec3 back = Quat::ToEuler(Quat::Euler(angles));
        EXPECT_VEC_NEAR(back, angles, 2e-3f);
    }
    // Angles outside [0, 360) come back wrapped; ones past the pole come back as the same rotation.
    EXPECT_VEC_NEAR(Quat::ToEuler(Quat::Euler(-50, 0, 0)), glm::vec3(310, 0, 0), 1e-3f);
    // A pitch of 120 is the same rotation as (60, 180, 180), so the angles may differ from the
    // input and the rebuilt rotation is compared instead.
    const glm::quat pastPole = Quat::Euler(120, 0, 0);
    EXPECT_TRUE(Quat::Approximately(Quat::Euler(Quat::ToEuler(pastPole)), pastPole));
    const glm::quat pole = Quat::Euler(90, 30, 20);  // gimbal lock: y − z survives
    // With x at 90, (90, 30, 20) and (90, 10, 0) are the same rotation, so y and z are not checked
    // one by one.
    const glm::vec3 poleAngles = Quat::ToEuler(pole);
    EXPECT_NEAR(poleAngles.x, 90.0f, 1e-2f);
    EXPECT_TRUE(Quat::Approximately(Quat::Euler(poleAngles), pole));
}

TEST(Quat, LookRotationOfTheAxes) {
    struct Case { glm::vec3 forward; glm::vec3 euler; };
    const Case cases[] = {
        {Vec::Forward, {0, 0, 0}}, {Vec::Right, {0, 90, 0}}, {Vec::Back, {0, 180, 0}}, {Vec::Left, {0, 270, 0}},
        {Vec::Down, {90, 0, 0}}, {Vec::Up, {270, 0, 0}},
    };
    for (const auto& c : cases) {
        const glm::quat q = Quat::LookRotation(c.forward);
        EXPECT_VEC_NEAR(q * Vec::Forward, c.forward, 1e-5f);
        // Matching the forward axis leaves the roll open; comparing the whole rotation pins it
        // too. For straight down and straight up the world up cannot settle the roll, and a plain
        // pitch is expected.
        EXPECT_TRUE(Quat::Approximately(q, Quat::Euler(c.euler))) << c.euler.x << "," << c.euler.y;
    }
    // Up is honoured when it can be.
    const glm::quat rolled = Quat::LookRotation(Vec::Forward, Vec::Right);
    EXPECT_VEC_NEAR(rolled * Vec::Up, Vec::Right, 1e-5f);
    // A zero direction gives no heading, and the expected answer is the identity.
    EXPECT_TRUE(Quat::Approximately(Quat::LookRotation(Vec::Zero), Quat::Identity));
}

TEST(Quat, FromToAndRotateTowards) {
    const glm::quat q = Quat::FromToRotation(Vec::Forward, Vec::Up);
    EXPECT_VEC_NEAR(q * Vec::Forward, Vec::Up, 1e-6f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity, q), 90.0f, 1e-3f);
    // Opposite vectors have a zero cross product and so name no single axis. Any perpendicular
    // axis would do, which is why just the turned vector is checked.
    const glm::quat opposite = Quat::FromToRotation(Vec::Up, Vec::Down);
    EXPECT_VEC_NEAR(opposite * Vec::Up, Vec::Down, 1e-6f);

    const glm::quat target = Quat::Euler(0, 90, 0);
    const glm::quat step = Quat::RotateTowards(Quat::Identity, target, 30.0f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity, step), 30.0f, 1e-3f);
    // A step larger than the 90 degrees left must land on the target and not pass it.
    EXPECT_TRUE(Quat::Approximately(Quat::RotateTowards(Quat::Identity, target, 500.0f), target));
}

TEST(Quat, SlerpInverseAndAngle) {
    const glm::quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(Quat::Approximately(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
    // Slerp clamps t, so 3 acts as 1, while SlerpUnclamped carries on: 2 times 90 gives 180.
    EXPECT_TRUE(Quat::Approximately(Quat::Slerp(a, b, 3.0f), b));
    EXPECT_TRUE(Quat::Approximately(Quat::SlerpUnclamped(a, b, 2.0f), Quat::Euler(0, 180, 0)));
    // Both b and -b are the same rotation; going the long way round would give a yaw of -135 here
    // instead of 45.
    EXPECT_TRUE(Quat::Approximately(Quat::Slerp(a, -b, 0.5f), Quat::Euler(0, 45, 0)));  // shortest arc
    const glm::quat q = Quat::Euler(10, 20, 30);
    EXPECT_TRUE(Quat::Approximately(Quat::Inverse(q) * q, Quat::Identity));
    EXPECT_NEAR(Quat::Angle(a, b), 90.0f, 1e-3f);
    float degrees = 0.0f;
    glm::vec3 axis{0.0f};
    // The axis has length 2, so this also checks that it is normalised: it comes back as a unit
    // vector.
    Quat::ToAngleAxis(Quat::AngleAxis(60, {0, 0, 2}), degrees, axis);
    EXPECT_NEAR(degrees, 60.0f, 1e-3f);
    EXPECT_VEC_NEAR(axis, Vec::Forward, 1e-5f);
}
