// The rider thrown off as a ragdoll, its rest, its roll and its flash, in real physics.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routines/RoutineScheduler.h"
#include "skater/SkaterTestSupport.h"

namespace {

using CrashType = SkateController::CrashType;

// Adds the wait for rest to the shared fixture, whose helpers spawn skaters and step the
// simulation.
class RiderRagdoll : public skatertest::SkaterFixture {
protected:
    // Gives up and returns false if the rider has not come to rest by the limit of 15, so a
    // ragdoll that keeps moving fails the test instead of hanging it.
    bool Rested(const Rider* r) { return StepUntil([r] { return r->skaterAtRest; }, 15.0f); }
};

TEST_F(RiderRagdoll, TheEjectionVelocityFollowsTheCrashType) {
    const Rider* r = Spawn()->rider.get();
    const glm::vec3 v{0, 0, 8};
    // The upward part grows with the incoming speed: for 8 m/s it is 2.5 + 2.42, about 4.92.
    const float bias = 2.5f + 8.0f / 3.3f;
    struct Case {
        CrashType type;
        glm::vec3 expected;
    };
    // All cases start from the same 8 m/s forward. A skid gains speed and a fixed lift, a hydrant
    // keeps 0.3 of the speed (2.4), a fall half of it (4), and the other three keep it whole and
    // add `bias` upwards.
    for (const Case& c : {Case{CrashType::Skid, {0, 2.5f, 11}}, Case{CrashType::Hydrant, {0, 0, 2.4f}},
                          Case{CrashType::Fall, {0, 0, 4}}, Case{CrashType::Hazard, {0, bias, 8}},
                          Case{CrashType::Vehicle, {0, bias, 8}}, Case{CrashType::OutOfBounds, {0, bias, 8}}}) {
        const glm::vec3 e = r->EjectionVelocity(v, c.type);
        EXPECT_NEAR(glm::distance(e, c.expected), 0.0f, 1e-4f) << static_cast<int>(c.type);
    }
}

TEST_F(RiderRagdoll, ASkidCrashThrowsEveryLimbAtTheEjectionVelocity) {
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    ASSERT_GE(r->limbs().size(), 10u);
    // Before the crash the limbs are kinematic, so the checks after it prove that the crash is
    // what released them.
    for (const engine::Rigidbody* limb : r->limbs()) EXPECT_TRUE(limb->isKinematic());
    // The crash passes on three quarters of the speed: 8 / 0.75 is about 10.67, and 0.75 of that
    // is the 8 m/s of the table above, hence the same expected (0, 2.5, 11) on each limb.
    s->movement->velocity = {0, 0, 8 / 0.75f};
    s->movement->Crash(CrashType::Skid, nullptr);
    EXPECT_TRUE(r->isEjected);
    EXPECT_EQ(r->crashedBy, CrashType::Skid);
    // The thrown rider must be a root object, or it would keep following the skater it left.
    EXPECT_EQ(r->transform().parent(), nullptr);
    for (const engine::Rigidbody* limb : r->limbs()) {
        EXPECT_FALSE(limb->isKinematic());
        EXPECT_TRUE(limb->detectCollisions());
        EXPECT_NEAR(glm::distance(limb->velocity(), glm::vec3(0, 2.5f, 11)), 0.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(r->pelvis->gameObject().GetComponent<engine::Rigidbody>()->maxAngularVelocity(), 30.0f);
    StepFrames(30);
    EXPECT_GT(r->pelvis->position().z, 2.0f) << "thrown forward";
}

// With nobody subscribed to `onBecameRested`, the rider handles its own rest: stars and a roll.
TEST_F(RiderRagdoll, RestingWithoutListenersShowsStarsAndRolls) {
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    s->movement->velocity = {0, 0, 6};
    s->movement->Crash(CrashType::Hazard, nullptr);
    EXPECT_FALSE(r->skaterAtRest);
    ASSERT_TRUE(Rested(r)) << "the ragdoll comes to rest on the street";
    EXPECT_TRUE(r->starsShowing());
    EXPECT_TRUE(r->stars->gameObject().activeSelf());
    EXPECT_TRUE(r->isRolling());
}

TEST_F(RiderRagdoll, RestingWithAListenerRaisesTheEventInstead) {
    int raised = 0;
    // Subscribed before the crash, so the listener is in place whenever rest comes.
    Rider::onBecameRested.Add([&raised] { ++raised; });
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    s->movement->velocity = {0, 0, 6};
    s->movement->Crash(CrashType::Hazard, nullptr);
    ASSERT_TRUE(Rested(r));
    // Extra frames after the rest show that the event is raised once and not again on each frame
    // spent resting.
    StepFrames(10);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(r->starsShowing());
    EXPECT_FALSE(r->isRolling());
}

TEST_F(RiderRagdoll, ARiderRestingAgainKeepsItsOneRoll) {
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    r->rollForce = 0.0f;  // a roll that does not push keeps the rider resting
    s->movement->velocity = {0, 0, 6};
    s->movement->Crash(CrashType::Hazard, nullptr);
    ASSERT_TRUE(Rested(r));
    ASSERT_TRUE(r->isRolling());
    // The count is taken while the first roll runs; a second roll started by the next rest would
    // raise it.
    const std::size_t routines = engine::Engine::Current().routines().count();
    // Pushing every limb up and forward makes the rider lose its rest, so that it can come to rest
    // a second time.
    for (engine::Rigidbody* limb : r->limbs()) limb->SetVelocity({0, 6, 3});
    ASSERT_TRUE(StepUntil([r] { return !r->skaterAtRest; }, 1.0f)) << "pushed, the rider loses its rest";
    ASSERT_TRUE(Rested(r));
    EXPECT_TRUE(r->isRolling());
    EXPECT_EQ(engine::Engine::Current().routines().count(), routines) << "no second roll on top of the first";
}

TEST_F(RiderRagdoll, AGhostsRiderNeverRests) {
    Skater* player = Spawn();
    Skater* ghost = Spawn({3, 0, 0}, true);
    (void)player;
    Rider* r = ghost->rider.get();
    // The crash goes straight to the ghost's rider, not through its movement, and 600 frames give
    // it ample time to settle if it could.
    r->Crash({0, 0, 4}, CrashType::Hazard);
    StepFrames(600);
    EXPECT_FALSE(r->skaterAtRest);
    EXPECT_FALSE(r->starsShowing());
}

TEST_F(RiderRagdoll, TheFlashHidesAndRestoresExactlyTheShownRenderers) {
    Rider* r = Spawn()->rider.get();
    auto* shown = r->pelvis->gameObject().AddComponent<engine::MeshRenderer>();
    auto* hidden = r->middleSpine->gameObject().AddComponent<engine::MeshRenderer>();
    // Hidden before the flash begins, so the flash must neither claim this renderer nor show it at
    // the end.
    hidden->SetEnabled(false);
    r->Flash(true);
    // The second call must not lose what the first one hid. If it listed the shown renderers
    // afresh, `shown` would no longer be among them and would stay hidden after the flash.
    r->Flash(true);
    EXPECT_FALSE(shown->enabled());
    EXPECT_TRUE(r->invulnerabilityFlash);
    r->Flash(false);
    EXPECT_TRUE(shown->enabled());
    EXPECT_FALSE(hidden->enabled()) << "a renderer it did not hide stays hidden";
    EXPECT_FALSE(r->invulnerabilityFlash);
}

}  // namespace

namespace {

TEST_F(RiderRagdoll, ASkidTwistFlipsAboutTheSidewaysAxisTheWayTheRiderFaced) {
    float flips[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // The two skaters stand 4 m apart.
        Skater* s = Spawn({i * 4.0f, 0, 0});
        // A yaw of 20° turns forward to about (0.34, 0, 0.94), and −20° to (−0.34, 0, 0.94).
        s->transform().SetRotation(engine::Quat::AngleAxis(i == 0 ? 20.0f : -20.0f, {0, 1, 0}));  // +x, then -x
        StepFrames(1);
        Rider* r = s->rider.get();
        s->movement->Crash(CrashType::Skid, nullptr);
        StepFrames(2);
        const engine::Rigidbody* pelvis = r->pelvis->gameObject().GetComponent<engine::Rigidbody>();
        const glm::vec3 w = pelvis->angularVelocity();
        // The part of the spin about the pelvis's own right axis; its sign tells which way the
        // body flips.
        flips[i] = glm::dot(w, r->pelvis->right());
        EXPECT_GT(std::abs(flips[i]), 0.5f) << "flipping about the sideways axis";
    }
    // The product is negative only when the two signs differ, so the test does not fix which
    // facing flips which way.
    EXPECT_LT(flips[0] * flips[1], 0.0f) << "facing +x and -x flip opposite ways";
}

}  // namespace
