/*
 * Checks the vector helpers with small inputs whose answers can be found on paper, including the
 * degenerate ones: zero vectors, opposite directions, and limits larger than the distance left.
 * SmoothDamp is run over many frames, with its velocity carried from call to call, and is compared
 * with the scalar version in Mathf. The tests share no state.
 */
#include "engine/math/Mathf.h"
#include "engine/math/Vec.h"

#include "VecAssertions.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using namespace engine;

TEST(Vec, ProjectionsAndReflection) {
    const glm::vec3 v{3, 4, 5};
    // The axis is not unit length, so the result must be divided by its squared length: 8 / 4 *
    // (0, 2, 0) = (0, 4, 0).
    EXPECT_VEC_NEAR(Vec::Project(v, {0, 2, 0}), glm::vec3(0, 4, 0), 1e-6f);
    EXPECT_VEC_NEAR(Vec::ProjectOnPlane(v, {0, 2, 0}), glm::vec3(3, 0, 5), 1e-6f);
    // A zero normal defines no plane, so the vector is expected back unchanged.
    EXPECT_VEC_NEAR(Vec::ProjectOnPlane(v, {0, 0, 0}), v, 1e-6f);
    EXPECT_VEC_NEAR(Vec::Reflect({1, -1, 0}, Vec::Up), glm::vec3(1, 1, 0), 1e-6f);
}

TEST(Vec, AnglesAndTheirSign) {
    EXPECT_FLOAT_EQ(Vec::Angle(Vec::Forward, Vec::Right), 90.0f);
    EXPECT_FLOAT_EQ(Vec::Angle(Vec::Forward, Vec::Back), 180.0f);
    // A zero vector has no direction; the angle must be exactly 0 and not NaN.
    EXPECT_EQ(Vec::Angle(Vec::Forward, Vec::Zero), 0.0f);
    // Turning from forward to right about up is a positive (clockwise from above) turn.
    EXPECT_FLOAT_EQ(Vec::SignedAngle(Vec::Forward, Vec::Right, Vec::Up), 90.0f);
    EXPECT_FLOAT_EQ(Vec::SignedAngle(Vec::Forward, Vec::Left, Vec::Up), -90.0f);
    EXPECT_FLOAT_EQ(Vec::SignedAngle(glm::vec2(1, 0), glm::vec2(0, 1)), 90.0f);
}

TEST(Vec, ClampMagnitudeAndMoveTowards) {
    // The length is 5 and the limit 2.5, so each component is halved.
    EXPECT_VEC_NEAR(Vec::ClampMagnitude({3, 4, 0}, 2.5f), glm::vec3(1.5f, 2, 0), 1e-6f);
    EXPECT_VEC_NEAR(Vec::ClampMagnitude({3, 4, 0}, 9.0f), glm::vec3(3, 4, 0), 1e-6f);
    EXPECT_VEC_NEAR(Vec::MoveTowards({0, 0, 0}, {10, 0, 0}, 4.0f), glm::vec3(4, 0, 0), 1e-6f);
    EXPECT_VEC_NEAR(Vec::MoveTowards({0, 0, 0}, {1, 0, 0}, 4.0f), glm::vec3(1, 0, 0), 1e-6f);
    // This vector is about 1.7e-7 long, which counts as zero. The tolerance of 0 demands an exact
    // zero vector.
    EXPECT_VEC_NEAR(Vec::Normalized(glm::vec3(1e-7f)), Vec::Zero, 0.0f);
}

TEST(Vec, SlerpTurnsDirections) {
    EXPECT_VEC_NEAR(Vec::Slerp(Vec::Forward, Vec::Right, 0.5f), glm::normalize(glm::vec3(1, 0, 1)), 1e-5f);
    // Here t is clamped, so 1.5 acts as 1 and the result takes the end's length of 3 as well as
    // its direction.
    EXPECT_VEC_NEAR(Vec::Slerp(Vec::Forward, Vec::Right * 3.0f, 1.5f), Vec::Right * 3.0f, 1e-5f);
    const glm::vec3 half = Vec::Slerp(Vec::Forward, Vec::Back, 0.5f);  // opposite: some perpendicular
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(half, Vec::Forward), 0.0f, 1e-5f);
    // RotateTowards takes its angle in radians, while Angle reports degrees.
    const glm::vec3 turned = Vec::RotateTowards(Vec::Forward, Vec::Right, 30.0f * Mathf::Deg2Rad, 0.0f);
    EXPECT_NEAR(Vec::Angle(Vec::Forward, turned), 30.0f, 1e-3f);
}

TEST(Vec, SmoothDampMatchesTheScalarStepOnEachAxisOfAStraightLine) {
    glm::vec3 position{0.0f}, velocity{0.0f};
    float scalar = 0.0f, scalarVelocity = 0.0f;
    const glm::vec3 target{10, 0, 0};
    for (int frame = 0; frame < 60; ++frame) {
        position = Vec::SmoothDamp(position, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 30.0f);
        scalar = Mathf::SmoothDamp(scalar, 10.0f, scalarVelocity, 0.25f, Mathf::Infinity, 1.0f / 30.0f);
        // ASSERT stops at the first frame that drifts; later frames build on it and would fail as
        // well.
        ASSERT_NEAR(position.x, scalar, 1e-4f);
        ASSERT_NEAR(velocity.x, scalarVelocity, 1e-3f);
    }
    // The speed limit caps the length of the displacement, not each axis.
    position = Vec::Zero;
    velocity = Vec::Zero;
    // At 2 units per second, 100 steps of 0.05 s cover about 10 of the 141 units to the target, so
    // the limit still holds at the end. Capping each axis alone would allow a speed of about 2.83.
    for (int frame = 0; frame < 100; ++frame)
        position = Vec::SmoothDamp(position, {100, 100, 0}, velocity, 0.1f, 2.0f, 0.05f);
    EXPECT_LE(glm::length(velocity), 2.0f + 1e-5f);
    EXPECT_GT(glm::length(velocity), 1.0f);
    EXPECT_NEAR(velocity.x, velocity.y, 1e-4f);
    // Overshoot is stopped on the target.
    velocity = {0, 0, 100};
    // One whole second at speed 100 would shoot far past a target 1 unit away. The position must
    // be exactly the target and the velocity, updated by reference, exactly zero.
    EXPECT_VEC_NEAR(Vec::SmoothDamp({0, 0, 9}, {0, 0, 10}, velocity, 0.1f, Mathf::Infinity, 1.0f), glm::vec3(0, 0, 10), 0.0f);
    EXPECT_VEC_NEAR(velocity, Vec::Zero, 0.0f);
}
