/*
 * Tests the spline through its public queries on three shapes: an open curved rail, a straight
 * lane on a moved object and a closed square, plus a single point. Expected values come from
 * simple geometry or from converting there and back.
 */
#include "engine/animation/Spline.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/math/Quat.h"

namespace engine {
namespace {

class SplineTest : public testing::EngineTest {
protected:
    Spline& Make(std::vector<glm::vec3> points, Spline::Interpolation mode = Spline::Interpolation::Curved) {
        GameObject* go = GameObject::Create("Rail");
        auto* spline = go->AddComponent<Spline>();
        spline->SetPoints(std::move(points));
        spline->SetInterpolation(mode);
        return *spline;
    }
};

TEST_F(SplineTest, NearestPointAndDistancesRoundTripOnACurvedRail) {
    Spline& rail = Make({{0, 0, 0}, {2, 0.5f, 5}, {0, 1, 10}, {-3, 1, 15}, {0, 0, 20}});
    ASSERT_TRUE(rail.isInitialized());
    for (int i = 0; i <= 40; ++i) {
        const float tf = static_cast<float>(i) / 40.0f;
        const glm::vec3 p = rail.GetLocalPoint(tf);
        // A point beside the rail (perpendicular to it) finds the same parameter.
        const glm::vec3 side = glm::normalize(glm::cross(rail.GetLocalTangent(tf), glm::vec3(0, 1, 0)));
        EXPECT_NEAR(rail.GetNearestPointTF(p + side * 0.3f), tf, 2e-3f) << "tf " << tf;
        EXPECT_NEAR(rail.DistanceToTF(rail.TFToDistance(tf)), tf, 1e-4f);
        // The same conversion in the other order, starting from a distance; the tolerance is now
        // in local units rather than in tf.
        const float d = rail.length() * tf;
        EXPECT_NEAR(rail.TFToDistance(rail.DistanceToTF(d)), d, 1e-3f);
        EXPECT_NEAR(glm::distance(rail.GetLocalPointFast(tf), p), 0.0f, 0.01f);
    }
    // The length is the arc length: longer than the chords between the points.
    EXPECT_GT(rail.length(), 20.0f);
    EXPECT_LT(rail.length(), 26.0f);
    EXPECT_NEAR(glm::distance(rail.GetLocalPointAtDistance(rail.length()), glm::vec3(0, 0, 20)), 0.0f, 1e-4f);
}

TEST_F(SplineTest, LinearLaneOrientationAndWorldPoints) {
    Spline& lane = Make({{0, 0, 0}, {10, 0, 0}}, Spline::Interpolation::Linear);
    lane.transform().SetPosition({0, 0, 5});
    EXPECT_NEAR(lane.length(), 10.0f, 1e-5f);
    EXPECT_NEAR(lane.DistanceToTF(2.5f), 0.25f, 1e-6f);
    // The orientation turns z onto the tangent, which is x for this lane.
    const glm::vec3 forward = lane.GetLocalOrientation(0.5f) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(forward, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    const glm::vec3 back = lane.GetLocalOrientation(0.5f, true) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(back, glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(lane.GetWorldPoint(0.5f), glm::vec3(5, 0, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(lane.GetWorldPointAtDistance(20), glm::vec3(10, 0, 5)), 0.0f, 1e-5f);  // clamped
    // Both points lie past an end of the lane. The exact 0 and 1 come from comparing the ends
    // after the search, which by itself only closes in on them.
    EXPECT_FLOAT_EQ(lane.GetNearestPointTF({-5, 3, 0}), 0.0f);
    EXPECT_FLOAT_EQ(lane.GetNearestPointTF({15, 0, 1}), 1.0f);
}

TEST_F(SplineTest, ClosedLoopWrapsAndShortCurvesAreNotInitialised) {
    Spline& loop = Make({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, Spline::Interpolation::Linear);
    // Closing adds the fourth side, taking the length from 30 to 40.
    loop.SetClosed(true);
    EXPECT_NEAR(loop.length(), 40.0f, 1e-4f);
    // 45 wraps to 5, and 5 / 40 = 0.125.
    EXPECT_NEAR(loop.DistanceToTF(45.0f), 0.125f, 1e-5f);
    EXPECT_NEAR(loop.TFToDistance(1.0f), 40.0f, 1e-4f);
    // The nearest spot is halfway along the closing side, the fourth of four: 3.5 / 4 = 0.875.
    EXPECT_NEAR(loop.GetNearestPointTF({-1, 0, 5}), 0.875f, 1e-4f);

    // One point makes no segment, so there is no length, yet evaluation still returns that point.
    Spline& dot = Make({{1, 2, 3}});
    EXPECT_FALSE(dot.isInitialized());
    EXPECT_FLOAT_EQ(dot.length(), 0.0f);
    EXPECT_EQ(dot.GetLocalPoint(0.5f), glm::vec3(1, 2, 3));
}

} // namespace
} // namespace engine
