/*
 * Runs small scenes in a PhysicsTestWorld and checks queries, contact events, body motion and
 * repeatability through the public PhysicsWorld calls. A typical test places boxes or spheres,
 * steps the world, then compares poses and velocities with worked-out values or counts the Enter,
 * Stay and Exit events held by the fixture's recorder. Those counts cover the whole life of a
 * world, so later checks in a test include events from its earlier steps. Expected distances
 * follow from the box sizes, which are full edge lengths.
 */
#include "engine/physics/PhysicsWorld.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestWorld.h"

namespace engine {
namespace {

using test::PhysicsTestWorld;
using Phase = ContactEvent::Phase;

// Used where a test counts single steps or computes what one step should add.
constexpr float kStep = 1.0f / 30.0f;

// --- Queries ---------------------------------------------------------------------

struct RayCase {
    const char* name;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    int bufferSize;
    int expectedCount;
    // Only checked when something was hit, so the cases expecting no hits leave it at 0.
    float firstDistance;
};

// Runs one ray through three boxes in a row and varies the mask, the trigger choice and the buffer
// size. Each box is 0.2 thick, so its near face lies 0.1 before its centre: 1.9, 4.9 and 8.9.
TEST(PhysicsQueries, RaycastAllFollowsMasksTriggersAndBufferLimits) {
    PhysicsTestWorld t;
    // Along +z from the origin: a trigger at z 2, a wall on "Ground" at z 5, a wall on "Environment" at z 9.
    t.StaticBox({0, 0, 2}, {2, 2, 0.2f}, t.Layer("Sensor"), true);
    t.StaticBox({0, 0, 5}, {2, 2, 0.2f}, t.Layer("Ground"));
    t.StaticBox({0, 0, 9}, {2, 2, 0.2f}, t.Layer("Environment"));
    const std::uint32_t all = PhysicsLayers::kAllLayers;
    // A mask has one bit per layer, so this one selects a single layer.
    const std::uint32_t env = 1u << t.Layer("Environment");
    const RayCase cases[] = {
        {"everything", all, QueryTriggerInteraction::Collide, 8, 3, 1.9f},
        {"triggers ignored", all, QueryTriggerInteraction::Ignore, 8, 2, 4.9f},
        {"global default hits triggers", all, QueryTriggerInteraction::UseGlobal, 8, 3, 1.9f},
        {"mask picks one layer", env, QueryTriggerInteraction::Collide, 8, 1, 8.9f},
        {"buffer keeps the nearest", all, QueryTriggerInteraction::Collide, 2, 2, 1.9f},
        {"empty buffer", all, QueryTriggerInteraction::Collide, 0, 0, 0.0f},
        {"mask of nothing", 0u, QueryTriggerInteraction::Collide, 8, 0, 0.0f},
    };
    for (const auto& c : cases) {
        // A fresh buffer for each case keeps hits of an earlier case from passing for new ones.
        std::array<PhysicsHit, 8> hits{};
        const int n = t.world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, c.triggers,
                                         std::span(hits).first(static_cast<std::size_t>(c.bufferSize)));
        EXPECT_EQ(n, c.expectedCount) << c.name;
        if (n > 0) {
            EXPECT_NEAR(hits[0].distance, c.firstDistance, 1e-3f) << c.name;
            // The ray starts at the origin and runs along +z, so the z of the hit point equals the
            // distance.
            EXPECT_NEAR(hits[0].point.z, c.firstDistance, 1e-3f) << c.name;
            // The normal faces back toward the start of the ray.
            EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f) << c.name;
            for (int i = 1; i < n; ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance) << c.name;
        }
    }
    // The single-hit form: nearest first, limited by its length.
    auto hit = t.world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, all, QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
    // A length of 4 ends before the Ground wall at 4.9, and the nearer sensor is ignored.
    EXPECT_FALSE(t.world.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, all, QueryTriggerInteraction::Ignore));
    // A zero direction cannot be normalized and gives no hit.
    EXPECT_FALSE(t.world.Raycast({0, 0, 0}, {0, 0, 0}, 4.0f, all, QueryTriggerInteraction::Ignore));
    // "Ignore Raycast" is left out of the default mask.
    t.StaticBox({0, 3, 0}, {1, 0.2f, 1}, 2);
    EXPECT_FALSE(t.world.Raycast({0, 0, 0}, {0, 1, 0}, 10.0f, PhysicsLayers::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    // The same ray with the full mask does hit, which shows that the mask and not the geometry hid
    // the box above.
    EXPECT_TRUE(t.world.Raycast({0, 0, 0}, {0, 1, 0}, 10.0f, all, QueryTriggerInteraction::Ignore));
}

// Checks that a cast reports what it starts inside first, then what lies ahead, and nothing behind
// it.
TEST(PhysicsQueries, CapsuleCastReportsInitialOverlapAtDistanceZeroAndPointZero) {
    PhysicsTestWorld t;
    const ColliderId inside = t.StaticBox({0, 1, 0}, {0.4f, 0.4f, 0.4f}, 0);
    const ColliderId ahead = t.StaticBox({0, 1, 6}, {2, 2, 0.5f}, 0);
    // The cast goes toward +z, so this box must stay out of the results; the count of 2 below
    // proves it.
    const ColliderId behind = t.StaticBox({0, 1, -6}, {2, 2, 0.5f}, 0);
    std::array<PhysicsHit, 10> hits{};
    const int n = t.world.CapsuleCastAll({0, 0.5f, 0}, {0, 1.5f, 0}, 0.4f, {0, 0, 1}, 20.0f,
                                         PhysicsLayers::kAllLayers, QueryTriggerInteraction::Ignore, hits);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider, inside);
    // Exact comparison is fine here, since the overlap is recorded with literal zeros rather than
    // computed values.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, glm::vec3(0.0f));
    EXPECT_EQ(hits[1].collider, ahead);
    // The box's near face is at 5.75 and the capsule's side reaches 0.4 ahead of its axis, so it
    // travels 5.35 before touching.
    EXPECT_NEAR(hits[1].distance, 6.0f - 0.25f - 0.4f, 0.02f);
    EXPECT_NEAR(hits[1].normal.z, -1.0f, 1e-3f);
    (void)behind;
    // A sphere cast is a capsule with one centre; a buffer of one keeps the overlap.
    EXPECT_EQ(t.world.SphereCastAll({0, 1, 0}, 0.3f, {0, 0, 1}, 20.0f, PhysicsLayers::kAllLayers,
                                    QueryTriggerInteraction::Ignore, std::span(hits).first(1)),
              1);
    EXPECT_EQ(hits[0].collider, inside);
}

// Three boxes reach into a sphere of radius 1 around the origin, each with its near face 0.5 away.
// The calls then narrow the result by trigger choice, layer, buffer size and enabled state.
TEST(PhysicsQueries, OverlapSphereFillsTheCallersBufferWithMaskAndTriggerChoice) {
    PhysicsTestWorld t;
    const ColliderId a = t.StaticBox({1, 0, 0}, {1, 1, 1}, t.Layer("Pedestrian"));
    const ColliderId b = t.StaticBox({-1, 0, 0}, {1, 1, 1}, t.Layer("Vehicle"));
    const ColliderId trigger = t.StaticBox({0, 1, 0}, {1, 1, 1}, t.Layer("Sensor"), true);
    t.StaticBox({10, 0, 0}, {1, 1, 1}, t.Layer("Pedestrian"));  // out of reach
    std::array<ColliderId, 20> out{};
    EXPECT_EQ(t.world.OverlapSphere({0, 0, 0}, 1.0f, PhysicsLayers::kAllLayers, QueryTriggerInteraction::Collide, out),
              3);
    // Results are ordered by collider slot, which in this new world follows the order of creation.
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(out[2], trigger);
    EXPECT_EQ(t.world.OverlapSphere({0, 0, 0}, 1.0f, PhysicsLayers::kAllLayers, QueryTriggerInteraction::Ignore, out),
              2);
    EXPECT_EQ(t.world.OverlapSphere({0, 0, 0}, 1.0f, 1u << t.Layer("Vehicle"), QueryTriggerInteraction::Collide, out),
              1);
    EXPECT_EQ(out[0], b);
    // The return value counts what was written, so a buffer of one yields 1 although three
    // colliders overlap.
    EXPECT_EQ(t.world.OverlapSphere({0, 0, 0}, 1.0f, PhysicsLayers::kAllLayers, QueryTriggerInteraction::Collide,
                                    std::span(out).first(1)),
              1);
    // A disabled collider is not there.
    t.world.SetColliderEnabled(a, false);
    // The only enabled box left on this layer is the one at x 10, far outside the sphere, so
    // nothing is found.
    EXPECT_EQ(t.world.OverlapSphere({0, 0, 0}, 1.0f, 1u << t.Layer("Pedestrian"), QueryTriggerInteraction::Collide,
                                    out),
              0);
}

// --- Contacts --------------------------------------------------------------------

TEST(PhysicsContacts, AFallingBoxEntersOnceWithItsImpactVelocityThenStays) {
    PhysicsTestWorld t;
    const ColliderId ground = t.Ground();
    auto [body, box] = t.DynamicBox({0, 3, 0}, {1, 1, 1}, 0);
    // The fall takes about 0.7 s, which leaves over a second of rest to produce Stay events.
    t.StepSeconds(2.0f);
    const auto enters = t.recorder.Count(Phase::Enter, box, ground);
    EXPECT_EQ(enters, 1);
    const ContactEvent* enter = t.recorder.First(Phase::Enter, box, ground);
    ASSERT_NE(enter, nullptr);
    // Dropped 2.5 m: about sqrt(2 g h) = 7 m/s at impact, upward seen from the box.
    const float speed = glm::length(enter->relativeVelocity);
    // The range is wide because the reported velocity is sampled at the start of the step that
    // makes contact, a little below the true impact speed.
    EXPECT_GT(speed, 5.0f);
    EXPECT_LT(speed, 8.0f);
    // Its points lie on the ground's top, with the normal pointing from b toward a.
    for (const auto& en : t.recorder.entries) {
        if (en.event.phase != Phase::Enter) continue;
        ASSERT_FALSE(en.points.empty());
        // Which collider becomes `a` depends on the slots, so the expected sign is chosen from the
        // event instead of being assumed.
        const float up = en.event.a == box ? 1.0f : -1.0f;
        EXPECT_NEAR(en.points[0].normal.y, up, 1e-3f);
        EXPECT_NEAR(en.points[0].point.y, 0.0f, 0.05f);
    }
    EXPECT_GT(t.recorder.Count(Phase::Stay, box, ground), 10);
    EXPECT_EQ(t.recorder.Count(Phase::Exit, box, ground), 0);
    // The box is 1 high and rests on a ground whose top is at 0, so its centre settles at 0.5.
    EXPECT_NEAR(t.world.BodyPose(body).position.y, 0.5f, 0.05f);
    // Lifted away, the pair exits exactly once.
    t.world.SetBodyPose(body, {{0, 5, 0}, {1, 0, 0, 0}});
    t.StepSeconds(0.1f);
    EXPECT_EQ(t.recorder.Count(Phase::Exit, box, ground), 1);
}

// Sends a ball straight through a trigger zone. The zone spans z 4.5 to 5.5 and the ball has
// radius 0.3, so at 6 m/s it touches from about 0.7 s to 0.97 s, well inside the 2 s run.
TEST(PhysicsContacts, TriggerEnterAndExitAreEachDeliveredOnce) {
    PhysicsTestWorld t;
    const ColliderId zone = t.StaticBox({0, 0, 5}, {4, 4, 1}, t.Layer("Sensor"), true);
    auto [body, ball] = t.DynamicSphere({0, 0, 0}, 0.3f, t.Layer("Rider"));
    // Without gravity the path stays straight and the speed check at the end is exact enough to
    // show any disturbance.
    t.world.SetUseGravity(body, false);
    t.world.SetVelocity(body, {0, 0, 6});
    t.StepSeconds(2.0f);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, ball, zone), 1);
    EXPECT_EQ(t.recorder.Count(Phase::Exit, ball, zone), 1);
    EXPECT_GT(t.recorder.Count(Phase::Stay, ball, zone), 0);
    const ContactEvent* enter = t.recorder.First(Phase::Enter, ball, zone);
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(enter->isTrigger);
    // The ball went through untouched.
    EXPECT_NEAR(t.world.Velocity(body).z, 6.0f, 1e-3f);
}

// Covers two ways of suppressing contacts, the layer matrix and a single ignored pair, and checks
// both the missing events and the resulting fall.
TEST(PhysicsContacts, TheLayerMatrixAndIgnorePairsSuppressContacts) {
    PhysicsTestWorld t;
    const ColliderId ground = t.Ground();
    // Skater and Rider do not collide: the rider limb falls through the skater's box.
    const ColliderId skaterBox = t.StaticBox({0, 1, 0}, {2, 0.2f, 2}, t.Layer("Skater"));
    auto [limb, limbCollider] = t.DynamicBox({0, 3, 0}, {0.3f, 0.3f, 0.3f}, t.Layer("Rider"));
    // A second box ignores the ground collider itself.
    auto [ghost, ghostCollider] = t.DynamicBox({5, 3, 0}, {0.3f, 0.3f, 0.3f}, 0);
    t.world.IgnoreCollision(ghostCollider, ground);
    // The colliders are passed in the opposite order from the call above, as the ignored pair has
    // no direction.
    EXPECT_TRUE(t.world.IsIgnoringCollision(ground, ghostCollider));
    t.StepSeconds(1.5f);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, limbCollider, skaterBox), 0);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, limbCollider, ground), 1);
    // The limb is 0.3 high, so a centre at 0.15 means that it passed the skater's box and rests on
    // the ground.
    EXPECT_NEAR(t.world.BodyPose(limb).position.y, 0.15f, 0.05f);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, ghostCollider, ground), 0);
    // Well below the ground's top, so the ghost really fell through and did not merely go
    // unreported.
    EXPECT_LT(t.world.BodyPose(ghost).position.y, -1.0f);
    // Switching the matrix at run time ends the suppression for new contacts.
    t.world.SetLayerCollision(t.Layer("Skater"), t.Layer("Rider"), true);
    // Puts the limb back above the skater's box, whose top is at 1.1, so that it has to land there
    // this time.
    t.world.SetBodyPose(limb, {{0, 2, 0}, {1, 0, 0, 0}});
    t.StepSeconds(1.0f);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, limbCollider, skaterBox), 1);
}

// A pair must end with an Exit when one collider is switched off, although nothing has moved
// apart.
TEST(PhysicsContacts, DisablingAColliderEndsItsPairs) {
    PhysicsTestWorld t;
    const ColliderId ground = t.Ground();
    // The bottom starts 0.1 above the ground, so half a second is plenty to land.
    auto [body, box] = t.DynamicBox({0, 0.6f, 0}, {1, 1, 1}, 0);
    t.StepSeconds(0.5f);
    ASSERT_EQ(t.recorder.Count(Phase::Enter, box, ground), 1);
    t.world.SetColliderEnabled(box, false);
    // A single step is enough: the pair is missing from the new contact set and is reported as
    // Exit at once.
    t.StepSeconds(kStep);
    EXPECT_EQ(t.recorder.Count(Phase::Exit, box, ground), 1);
    (void)body;
}

// --- Bodies ----------------------------------------------------------------------

TEST(PhysicsBodies, ForceModesScaleByMassAndStepAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step of a 2 kg body pushed with 6 along x
    };
    // Force is divided by mass and scaled by the step (0.1), Acceleration is only scaled by the
    // step (0.2), Impulse is only divided by mass (3), and VelocityChange is taken as it is (6).
    const Case cases[] = {
        {ForceMode::Force, 6.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 6.0f * kStep},
        {ForceMode::Impulse, 3.0f},
        {ForceMode::VelocityChange, 6.0f},
    };
    for (const auto& c : cases) {
        PhysicsTestWorld t;
        auto [body, box] = t.DynamicBox({0, 10, 0}, {1, 1, 1}, 0, 2.0f);
        t.world.SetUseGravity(body, false);
        t.world.AddForce(body, {6, 0, 0}, c.mode);
        // Pushes are collected and take effect in ApplyPendingForces, so the velocity must still
        // be zero before Step.
        EXPECT_EQ(t.world.Velocity(body).x, 0.0f) << "forces wait for the step";
        t.world.Step(kStep);
        EXPECT_NEAR(t.world.Velocity(body).x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        (void)box;
    }
}

// Uses one body for explosion falloff, the spin cap and kinematic moves in turn, so each part
// starts from the state the last one left.
TEST(PhysicsBodies, KinematicExplosionAndAngularLimits) {
    PhysicsTestWorld t;
    auto [body, box] = t.DynamicBox({3, 0, 0}, {1, 1, 1}, 0);
    t.world.SetUseGravity(body, false);
    // The body is 3 away with a blast radius of 6, so it receives 10 * (1 - 3/6) = 5.
    t.world.AddExplosionForce(body, 10.0f, {0, 0, 0}, 6.0f, 0.0f, ForceMode::VelocityChange);
    t.world.Step(kStep);
    EXPECT_NEAR(t.world.Velocity(body).x, 5.0f, 1e-3f);  // half the force at half the radius
    t.world.AddExplosionForce(body, 10.0f, {0, 0, 0}, 1.0f, 0.0f, ForceMode::VelocityChange);
    t.world.Step(kStep);
    EXPECT_NEAR(t.world.Velocity(body).x, 5.0f, 1e-3f);  // out of the radius: nothing
    t.world.SetMaxAngularVelocity(body, 15.0f);
    // Far over the cap of 15; Step scales the spin down before simulating and caps it again
    // afterwards.
    t.world.SetAngularVelocity(body, {0, 100, 0});
    t.world.Step(kStep);
    EXPECT_NEAR(glm::length(t.world.AngularVelocity(body)), 15.0f, 0.1f);
    // A kinematic body ignores forces and reaches its move target in one step.
    t.world.SetKinematic(body, true);
    t.world.AddForce(body, {100, 0, 0}, ForceMode::VelocityChange);
    t.world.MoveBodyPosition(body, {0, 4, 0});
    t.world.Step(kStep);
    // One step covers the whole distance because a kinematic target is set directly, whatever
    // speed that implies.
    EXPECT_NEAR(glm::distance(t.world.BodyPose(body).position, glm::vec3(0, 4, 0)), 0.0f, 1e-4f);
    (void)box;
}

// Drives a kinematic box into a resting crate and checks that the crate is carried along in one
// unbroken contact.
TEST(PhysicsBodies, AMovingKinematicBodyPushesADynamicOneAndMeetsNoStatics) {
    PhysicsTestWorld t;
    const ColliderId ground = t.Ground();
    auto [pusher, pusherCollider] = t.DynamicBox({-2, 0.5f, 0}, {1, 1, 1}, 0);
    t.world.SetKinematic(pusher, true);
    auto [crate, crateCollider] = t.DynamicBox({0, 0.5f, 0}, {1, 1, 1}, 0);
    // Thirty moves of 0.1 take the pusher from x -2 to x 1, a steady 3 m/s at this step.
    for (int i = 0; i < 30; ++i) {
        t.world.MoveBodyPosition(pusher, {-2.0f + 0.1f * static_cast<float>(i + 1), 0.5f, 0});
        t.world.Step(kStep);
    }
    // The pusher's front face ends at 1.5, so a crate centre beyond that shows it was pushed and
    // not run over.
    EXPECT_GT(t.world.BodyPose(crate).position.x, 1.5f);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, pusherCollider, crateCollider), 1);
    // The pusher slides along the ground's surface the whole way, yet a kinematic body and a
    // static one make no pair.
    EXPECT_EQ(t.recorder.Count(Phase::Enter, pusherCollider, ground), 0);
}

// Attaches a trigger of radius 1 to a moving ball of radius 0.2 and checks that it travels along,
// meets a static post and ignores its own body.
TEST(PhysicsBodies, ATriggerOnABodyMovesWithItAndReportsStaticSolids) {
    PhysicsTestWorld t;
    const ColliderId post = t.StaticBox({0, 0, 5}, {0.5f, 2, 0.5f}, t.Layer("Environment"));
    auto [body, solid] = t.DynamicSphere({0, 0, 0}, 0.2f, t.Layer("Pedestrian"));
    ColliderSettings s;
    s.shape = ShapeDesc::Sphere(1.0f);
    s.body = body;
    s.isTrigger = true;
    s.layer = t.Layer("Pedestrian");
    const ColliderId sensor = t.world.CreateCollider(s);
    EXPECT_EQ(t.world.ColliderBody(sensor), body);
    t.world.SetUseGravity(body, false);
    t.world.SetVelocity(body, {0, 0, 3});
    // After 1.5 s the ball's centre is at z 4.5 and its edge at 4.7, so the solid has not yet
    // reached the post and cannot slow the body.
    t.StepSeconds(1.5f);  // the sensor's edge passes the post's face at z 4.75 after 1.25 s
    EXPECT_EQ(t.recorder.Count(Phase::Enter, sensor, post), 1);
    EXPECT_EQ(t.recorder.Count(Phase::Enter, sensor, solid), 0);  // never with its own body
    // Its bounds follow the body.
    const auto [lo, hi] = t.world.ColliderBounds(sensor);
    const glm::vec3 centre = t.world.BodyPose(body).position;
    // The bounds must extend one sensor radius to each side of the body's present centre, not of
    // the place where the sensor was created.
    EXPECT_NEAR(lo.z, centre.z - 1.0f, 1e-3f);
    EXPECT_NEAR(hi.z, centre.z + 1.0f, 1e-3f);
}

// Bullet moves a body by its centre of mass, so shifting that centre must not show up in the
// object pose given to callers.
TEST(PhysicsBodies, ACentreOfMassLeavesTheObjectPoseWhereItWas) {
    PhysicsTestWorld t;
    auto [body, box] = t.DynamicBox({1, 2, 3}, {1, 1, 1}, 0);
    t.world.SetCenterOfMass(body, glm::vec3(0, -0.4f, 0));
    EXPECT_NEAR(glm::distance(t.world.BodyPose(body).position, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_EQ(t.world.CenterOfMass(body), glm::vec3(0, -0.4f, 0));
    (void)box;
}

// --- Determinism -----------------------------------------------------------------

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneAreBitForBitEqual) {
    // Each call builds its own world and returns the final state with the event log, so nothing
    // carries over between the two runs.
    auto run = [] {
        PhysicsTestWorld t;
        t.Ground();
        std::vector<BodyId> bodies;
        // Stacks twelve boxes with gaps of 0.1 and uneven offsets, so that they topple and create
        // many contacts whose order could matter.
        for (int i = 0; i < 12; ++i) {
            auto [b, c] = t.DynamicBox({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.1f * i},
                                       {1, 1, 1}, 0);
            bodies.push_back(b);
            (void)c;
        }
        t.world.AddForce(bodies[3], {40, 0, 10}, ForceMode::Impulse);
        t.StepSeconds(3.0f);
        std::vector<float> state;
        for (auto b : bodies) {
            const auto p = t.world.BodyPose(b);
            // Seven floats per body, position then rotation, which lets the whole scene be
            // compared as one vector.
            state.insert(state.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x,
                                       p.rotation.y, p.rotation.z});
        }
        return std::pair{state, t.recorder.Log()};
    };
    const auto first = run();
    const auto second = run();
    // Compares floats exactly on purpose; a tolerance would hide small differences between the
    // runs.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty logs would also be equal, so this makes sure that contacts were recorded at all.
    EXPECT_FALSE(first.second.empty());
}

}  // namespace
}  // namespace engine
