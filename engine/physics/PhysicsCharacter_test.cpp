/*
 * Checks the character mover in small scenes: landing, sliding along a wall, slopes, kerbs,
 * ignored and disabled capsules, and triggers. Each case builds a fresh PhysicsTestWorld, and
 * Walker makes a capsule in it and carries its position, because MoveCharacter takes the start
 * position from the caller and the returned one must be fed into the next move. Walk repeats such
 * moves and gathers flags and hits, and the expected values follow from the sizes in the scene.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestWorld.h"

namespace engine {
namespace {

using test::PhysicsTestWorld;

constexpr float kPi = 3.14159265f;

/// A capsule 2 m tall, 0.5 m in radius, standing with its feet at the object's origin.
struct Walker {
    PhysicsTestWorld& t;
    CharacterId id;
    glm::vec3 position;
    // From the latest move only, whereas the two counters below add up over all Walk calls.
    std::uint32_t lastFlags = 0;
    int hits = 0;
    int belowHits = 0;

    Walker(PhysicsTestWorld& world, glm::vec3 start, float slopeLimit = 45.0f, float stepOffset = 0.3f)
        : t(world), position(start) {
        CharacterSettings s;
        // Half the height above the origin, so the capsule spans y = 0 to 2 and `start` is where
        // its feet are.
        s.center = {0, 1, 0};
        s.height = 2.0f;
        s.radius = 0.5f;
        s.skinWidth = 0.02f;
        s.slopeLimit = slopeLimit;
        s.stepOffset = stepOffset;
        s.layer = t.Layer("Skater");
        id = t.world.CreateCharacter(s, start);
    }

    /// `steps` moves of `perStep` plus a little gravity each.
    void Walk(glm::vec3 perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The extra 0.05 m down in each move presses the capsule onto the ground; a purely
            // level move would have no reason to touch it.
            const auto r = t.world.MoveCharacter(id, position, glm::quat(1, 0, 0, 0), perStep + glm::vec3(0, -0.05f, 0));
            position = r.position;
            lastFlags = r.flags;
            hits += static_cast<int>(r.hits.size());
            // A normal with y above 0.7 leans less than about 45 degrees from straight up, so the
            // hit counts as ground and not as wall.
            for (const auto& h : r.hits)
                if (h.normal.y > 0.7f) ++belowHits;
        }
    }
};

TEST(PhysicsCharacter, LandsAndReportsBelowCollisions) {
    PhysicsTestWorld t;
    const ColliderId ground = t.Ground();
    Walker w(t, {0, 2, 0});
    int landedAfter = -1;
    for (int i = 0; i < 60 && landedAfter < 0; ++i) {
        const auto r = t.world.MoveCharacter(w.id, w.position, glm::quat(1, 0, 0, 0), {0, -0.2f, 0});
        w.position = r.position;
        if (r.flags & CollisionBelow) {
            landedAfter = i;
            ASSERT_FALSE(r.hits.empty());
            EXPECT_EQ(r.hits.front().collider, ground);
            EXPECT_NEAR(r.hits.front().normal.y, 1.0f, 1e-3f);
        }
    }
    // The index starts at 0: moves 0 to 8 bring the feet from 2 m to 0.2 m, and move 9 meets the
    // ground. The capsule then rests its 0.02 m skin width above it.
    EXPECT_EQ(landedAfter, 9);  // 2 m at 0.2 m a move
    EXPECT_NEAR(w.position.y, 0.02f, 0.01f);
    // Falling on further keeps it on the ground.
    w.Walk({0, 0, 0}, 5);
    EXPECT_NEAR(w.position.y, 0.02f, 0.01f);
    EXPECT_TRUE(w.lastFlags & CollisionBelow);
}

TEST(PhysicsCharacter, SlidesAlongAWall) {
    PhysicsTestWorld t;
    t.Ground();
    t.StaticBox({1.5f, 1, 0}, {1, 2, 40}, t.Layer("Environment"));  // face at x = 1
    Walker w(t, {0, 0.02f, 0});
    w.Walk({0.1f, 0, 0.1f}, 40);
    // The wall face at x = 1 less the 0.5 m radius leaves 0.5 as the furthest x, though 40 moves
    // of 0.1 ask for 4.
    EXPECT_LE(w.position.x, 0.5f + 1e-3f);
    EXPECT_GT(w.position.x, 0.4f);
    EXPECT_NEAR(w.position.z, 4.0f, 0.05f);  // the whole forward part was kept
    EXPECT_TRUE(w.lastFlags & CollisionSides);
}

TEST(PhysicsCharacter, ClimbsASlopeUnderItsLimitAndNotOver) {
    struct Case {
        float slopeDegrees;
        bool climbs;
    };
    for (const Case c : {Case{20.0f, true}, Case{60.0f, false}}) {
        PhysicsTestWorld t;
        t.Ground();
        // A ramp rising toward +z from z = 2.
        const float a = c.slopeDegrees * kPi / 180.0f;
        // A negative angle about x lifts the +z end.
        const glm::quat tilt = glm::angleAxis(-a, glm::vec3(1, 0, 0));
        // The offset goes half the thickness down and half the length along the ramp, which puts
        // the near top edge at (0, 0, 2) whatever the angle.
        const glm::vec3 centre = glm::vec3(0, 0, 2) + tilt * glm::vec3(0, -0.25f, 5.0f);
        t.StaticBox(centre, {6, 0.5f, 10}, t.Layer("Ground"), false, tilt);
        Walker w(t, {0, 0.02f, 0});
        w.Walk({0, 0, 0.1f}, 40);
        if (c.climbs) {
            // Walking 4 m would end about 2 m past the foot of the ramp, where 20 degrees gives a
            // rise of about 0.7 m.
            EXPECT_GT(w.position.y, 0.5f) << c.slopeDegrees;
            EXPECT_GT(w.position.z, 3.0f) << c.slopeDegrees;
        } else {
            EXPECT_LT(w.position.y, 0.35f) << c.slopeDegrees;
            EXPECT_LT(w.position.z, 2.0f) << c.slopeDegrees;
        }
    }
}

TEST(PhysicsCharacter, StepsOntoAKerbUnderItsStepOffsetAndNotAHigherOne) {
    struct Case {
        float kerbHeight;
        bool stepsUp;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        PhysicsTestWorld t;
        t.Ground();
        t.StaticBox({0, c.kerbHeight * 0.5f, 5}, {6, c.kerbHeight, 6}, t.Layer("Ground"));  // from z = 2
        Walker w(t, {0, 0.02f, 0});
        w.Walk({0, 0, 0}, 1);  // settle so it counts as grounded
        w.Walk({0, 0, 0.1f}, 40);
        if (c.stepsUp) {
            // On top the feet rest a skin width above the kerb: 0.2 + 0.02 = 0.22.
            EXPECT_NEAR(w.position.y, c.kerbHeight + 0.02f, 0.02f) << c.kerbHeight;
            EXPECT_NEAR(w.position.z, 4.0f, 0.05f) << c.kerbHeight;
        } else {
            EXPECT_LT(w.position.y, 0.1f) << c.kerbHeight;
            // The capsule's front is 0.5 m ahead of its centre, so the kerb face at z = 2 stops it
            // near 1.5.
            EXPECT_LT(w.position.z, 1.6f) << c.kerbHeight;
        }
    }
}

TEST(PhysicsCharacter, IgnoredCollidersAndDisabledCapsulesPassThrough) {
    PhysicsTestWorld t;
    t.Ground();
    const ColliderId wall = t.StaticBox({0, 1, 3}, {4, 2, 0.2f}, t.Layer("Environment"));
    Walker w(t, {0, 0.02f, 0});
    t.world.IgnoreCollision(t.world.CharacterCollider(w.id), wall);
    // 25 moves of 0.2 m make 5 m, right through the wall around z = 3.
    w.Walk({0, 0, 0.2f}, 25);
    EXPECT_NEAR(w.position.z, 5.0f, 0.05f);
    // Disabled, it moves by the whole displacement and touches nothing.
    t.world.SetColliderEnabled(t.world.CharacterCollider(w.id), false);
    const auto r = t.world.MoveCharacter(w.id, w.position, glm::quat(1, 0, 0, 0), {0, -3, 0});
    EXPECT_NEAR(r.position.y, w.position.y - 3.0f, 1e-5f);
    EXPECT_EQ(r.flags, CollisionNone);
}

TEST(PhysicsCharacter, ACapsuleInAStaticTriggerReportsTriggerContacts) {
    PhysicsTestWorld t;
    // The zone fills z = 2.5 to 3.5, and with its 0.5 m radius the capsule overlaps it from about
    // z = 2 to 4. The moves reach z = 6, so it both enters and leaves.
    const ColliderId zone = t.StaticBox({0, 1, 3}, {4, 2, 1}, t.Layer("Hazard"), true);
    Walker w(t, {0, 0, 0});
    const ColliderId capsule = t.world.CharacterCollider(w.id);
    for (int i = 0; i < 30; ++i) {
        w.position = t.world.MoveCharacter(w.id, w.position, glm::quat(1, 0, 0, 0), {0, 0, 0.2f}).position;
        // A step after each 0.2 m move lets the world see the overlap many times, yet one Enter
        // and one Exit are expected.
        t.world.Step(1.0f / 30.0f);
    }
    EXPECT_EQ(t.recorder.Count(ContactEvent::Phase::Enter, capsule, zone), 1);
    EXPECT_EQ(t.recorder.Count(ContactEvent::Phase::Exit, capsule, zone), 1);
}

}  // namespace
}  // namespace engine
