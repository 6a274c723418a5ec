/*
 * Checks boxes, planes, rays and rectangles on shapes simple enough to verify by hand. Edge cases
 * get the most attention: touching surfaces, rays that start inside or run parallel, and which
 * edges count as inside.
 */
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Bounds, EncapsulateContainsIntersects) {
    // Built from centre and full size, so a size of 2 reaches 1 to each side.
    Bounds box({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(box.min(), glm::vec3(-1));
    box.Encapsulate(glm::vec3(3, 0, 0));
    EXPECT_EQ(box.min(), glm::vec3(-1, -1, -1));
    EXPECT_EQ(box.max(), glm::vec3(3, 1, 1));
    EXPECT_EQ(box.center, glm::vec3(1, 0, 0));
    // The added box is centred on y = 5 with size 1, so its top is at 5.5.
    box.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(box.max().y, 5.5f);
    EXPECT_TRUE(box.Contains({3, 1, 1}));  // on the surface
    EXPECT_FALSE(box.Contains({3.01f, 0, 0}));
    EXPECT_TRUE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    // Expand adds to the full size, half on each side: max x goes from 3 to 4.
    box.Expand(2.0f);
    EXPECT_EQ(box.max().x, 4.0f);
    // The nearest point of the box is (1,0,0), 3 away, and the result is squared.
    EXPECT_FLOAT_EQ(Bounds({0, 0, 0}, {2, 2, 2}).SqrDistance({4, 0, 0}), 9.0f);
}

TEST(Bounds, RayIntersection) {
    const Bounds box({0, 0, 5}, {2, 2, 2});
    float distance = -1.0f;
    // The direction has length 3 but Ray normalises it, so the distance to the near face at z = 4
    // is 4, not 4/3.
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, {0, 0, 3}), distance));
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FALSE(box.IntersectRay(Ray({0, 0, 0}, {0, 0, -1})));  // behind
    EXPECT_FALSE(box.IntersectRay(Ray({0, 3, 0}, {0, 0, 1})));   // parallel, outside the slab
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 5}, {1, 0, 0}), distance));
    EXPECT_EQ(distance, 0.0f);  // from inside
}

TEST(Plane, RaycastSideAndClosestPoint) {
    // The normal is given with length 2 and must be normalised; distance is then -dot(normal,
    // point) = -1.
    const Plane ground(glm::vec3(0, 2, 0), glm::vec3(0, 1, 0));  // y = 1, normal up
    EXPECT_FLOAT_EQ(ground.distance, -1.0f);
    EXPECT_TRUE(ground.GetSide({0, 2, 0}));
    EXPECT_FALSE(ground.GetSide({0, 0, 0}));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 4, 5}), 3.0f);
    EXPECT_EQ(ground.ClosestPointOnPlane({5, 4, 5}), glm::vec3(5, 1, 5));
    float enter = 0.0f;
    EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    // A plane behind the ray returns false yet still writes the negative distance, while a
    // parallel ray writes 0.
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, -4.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0.0f);
    // The order of the points picks the side: (0,0,1) cross (1,0,0) is (0,1,0), and swapping the
    // last two points would flip it.
    const Plane three({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(three.normal, glm::vec3(0, 1, 0));
}

TEST(Rect, ContainsOverlapsAndNormalised) {
    const Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.xMax(), 110.0f);
    EXPECT_EQ(r.center(), glm::vec2(60, 45));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({110, 20}));  // max edge excluded
    // The rectangle spans 10..110 by 20..70, so the two share a 10 by 10 corner.
    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 50, 50)));
    EXPECT_FALSE(r.Overlaps(Rect(110, 20, 5, 5)));  // touching
    EXPECT_EQ(r.NormalizedToPoint({0.5f, 1.0f}), glm::vec2(60, 70));
    // x is (35 - 10) / 100 = 0.25; y lies below the minimum of 20 and is clamped to 0.
    EXPECT_EQ(r.PointToNormalized({35, 0}), glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
}
