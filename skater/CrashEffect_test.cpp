// The post-crash effects: the registry, the four effects on a real ragdoll, the pickup and the
// replay hooks.

#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "skater/BombBoost.h"
#include "skater/CrashEffect.h"
#include "skater/CrashEffectPickup.h"
#include "skater/HamsterBall.h"
#include "skater/PickupManager.h"
#include "skater/SkaterTestSupport.h"

namespace {

using Type = CrashEffect::Type;
using CrashType = SkateController::CrashType;

// Shared set-up for the effect tests. The effects keep their state in statics, which outlive a
// test, so the constructor and destructor reset them around each one.
class CrashEffects : public skatertest::SkaterFixture {
protected:
    CrashEffects() {
        CrashEffect::active = false;
        // The recording hook is replaced by one that appends to `recorded`, so a test can check
        // what was recorded and how often. It captures `this`, which is why the destructor must
        // clear it.
        CrashEffect::AddCrashEffectToCurrent = [this](Type t, float d) { recorded.push_back({t, d}); };
    }
    ~CrashEffects() override {
        CrashEffect::AddCrashEffectToCurrent = nullptr;
        CrashEffectPickup::HandleGetCrashEffectIter = nullptr;
        CrashEffectPickup::AddCrashEffectIterToCurrent = nullptr;
        // Drops the references to this test's instances, so that the next test starts with an
        // empty registry until it calls `Load`.
        CrashEffect::crashEffectInstances = {};
        CrashEffect::active = false;
    }
    /// A crashed player's skater with the effects loaded.
    Skater* Crashed(Type effect) {
        EXPECT_TRUE(CrashEffect::Load());
        Skater* s = Spawn();
        // The effect is given before the crash, because the crash itself starts it: the tests find
        // it set up without calling `Activate`. With `None` the crash starts nothing.
        s->rider->crashEffect = effect;
        s->movement->velocity = {0, 0, 8};
        s->movement->Crash(CrashType::Hazard, nullptr);
        return s;
    }
    struct Record {
        Type type;
        float duration;
    };
    std::vector<Record> recorded;
};

// Checks the registry after a load: each type has an instance that is off and has a positive
// duration, and lookups outside the four types give null or `None`.
TEST_F(CrashEffects, LoadBuildsOneSwitchedOffInstancePerType) {
    ASSERT_TRUE(CrashEffect::Load());
    for (int i = 0; i < CrashEffect::TYPE_COUNT; ++i) {
        CrashEffect* e = CrashEffect::GetEffectData(static_cast<Type>(i));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_FALSE(e->gameObject().activeSelf()) << i;
        EXPECT_GT(CrashEffect::DefaultDuration(static_cast<Type>(i)), 0.0f);
    }
    EXPECT_EQ(CrashEffect::GetLabelFor(Type::RocketPack), "Rocket Pack");
    // `None` is −1, so the lookup has to turn it away before it indexes the array.
    EXPECT_EQ(CrashEffect::GetEffectData(Type::None), nullptr);
    EXPECT_EQ(CrashEffect::TypeFromName("Jetpack"), Type::None);
    // No player's rider: nothing starts.
    CrashEffect::Activate(Type::LowGravity);
    EXPECT_FALSE(CrashEffect::active);
}

// Runs the same life cycle for both timed effects: start by crash, end by the clock, then a second
// start that is cancelled.
TEST_F(CrashEffects, TimedEffectsEndOnTheFirstFrameTheirProgressReachesOneAndCancelAtOnce) {
    for (Type type : {Type::LowGravity, Type::RocketPack}) {
        // Both passes share the vector, so it is emptied to keep the count of one below valid for
        // the second type.
        recorded.clear();
        Skater* s = Crashed(type);
        CrashEffect* e = CrashEffect::GetEffectData(type);
        ASSERT_TRUE(CrashEffect::active);
        ASSERT_TRUE(e->gameObject().activeSelf());
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].type, type);
        EXPECT_FLOAT_EQ(recorded[0].duration, e->duration);
        EXPECT_EQ(e->transform().parent(), s->rider->middleSpine.get()) << "rides on the back";

        bool endedAtOne = StepUntil([&] { return !CrashEffect::active; }, e->duration + 1.0f);
        EXPECT_TRUE(endedAtOne);
        EXPECT_GE(CrashEffect::progression, 1.0f);
        // The end may overshoot by less than two frames at 60 Hz. For a duration of 5 s that is 2
        // / 60 / 5, about 0.0067, so progress has to stay below about 1.0067.
        EXPECT_LT(CrashEffect::progression, 1.0f + 2.0f / 60.0f / e->duration);
        EXPECT_FALSE(e->gameObject().activeSelf());
        EXPECT_EQ(e->transform().parent(), nullptr);

        // The instance is used again after a natural end, which also shows that it can be
        // restarted. No frame runs before the cancel, so the checks after it prove that `Cancel`
        // works at once.
        CrashEffect::Activate(type);
        ASSERT_TRUE(CrashEffect::active);
        CrashEffect::Cancel();
        EXPECT_FALSE(CrashEffect::active);
        EXPECT_FALSE(e->gameObject().activeSelf());
        // The next pass loads the effects again and spawns its own skater, so this one is removed
        // and a frame passes first.
        engine::Destroy(&s->gameObject());
        StepFrames(1);
    }
}

TEST_F(CrashEffects, TheLowGravityLiftsTheRagdollAboveAPlainFall) {
    Skater* s = Crashed(Type::LowGravity);
    // The peak over the 120 frames is kept, not the last height, since the ragdoll may have come
    // down again by the end.
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        highest = std::max(highest, s->rider->pelvis->position().y);
    }
    EXPECT_GT(highest, 1.5f);
}

// The crash holds no effect, so the explicit activation is the one under test. Its 0.5 s must
// replace the template's duration and also end the effect: the 0.6 s limit leaves 0.1 s of slack.
TEST_F(CrashEffects, AReplayedActivationKeepsItsRecordedDuration) {
    Crashed(Type::None);
    CrashEffect::Activate(Type::LowGravity, 0.5f);
    EXPECT_FLOAT_EQ(CrashEffect::GetEffectData(Type::LowGravity)->duration_, 0.5f);
    EXPECT_TRUE(StepUntil([] { return !CrashEffect::active; }, 0.6f));
}

// Follows `scaleDirection` through its three phases: 1 while the ball grows, 0 while it rolls with
// the rider inside, −1 while it shrinks.
TEST_F(CrashEffects, TheHamsterBallGrowsRollsAndShrinksOverItsDurationAndASecond) {
    Skater* s = Crashed(Type::HamsterBall);
    auto* ball = static_cast<HamsterBall*>(CrashEffect::GetEffectData(Type::HamsterBall));
    ASSERT_EQ(ball->scaleDirection, 1);
    ASSERT_TRUE(StepUntil([&] { return ball->scaleDirection == 0; }, 1.2f)) << "about a second of growth";
    EXPECT_EQ(s->rider->pelvis->parent(), &ball->transform()) << "the rider is held inside";
    EXPECT_TRUE(ball->ballCollider->enabled());
    const float rollStart = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return ball->scaleDirection == -1; }, ball->duration));
    // The roll is expected to last the duration less the second spent growing, within 0.05 s: a
    // duration of 5 s gives a roll of about 4 s.
    EXPECT_NEAR(engine::Time::time() - rollStart, ball->duration_ - 1.0f, 0.05f);
    EXPECT_GE(CrashEffect::progression, 0.9f);
    EXPECT_EQ(s->rider->pelvis->parent(), &s->rider->transform()) << "let go before the shrink";
    EXPECT_FALSE(ball->ballCollider->enabled());
    ASSERT_TRUE(StepUntil([] { return !CrashEffect::active; }, 1.2f));
    EXPECT_GT(CrashEffect::progression, 1.0f) << "progress passes 1 before the ball has shrunk";
    EXPECT_FALSE(ball->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ball->scaleProgression, 0.0f);
}

// Sets an impossible speed by hand and reports the end of a collision; the ball must answer with
// the speed it stored on the last frame.
TEST_F(CrashEffects, TheHamsterBallCutsASpeedSpikeBackToTheLastFramesSpeed) {
    Crashed(Type::HamsterBall);
    auto* ball = static_cast<HamsterBall*>(CrashEffect::GetEffectData(Type::HamsterBall));
    ASSERT_TRUE(StepUntil([&] { return ball->scaleDirection == 0; }, 1.2f));
    StepFrames(1);
    // The reference is read before the spike, so the check does not depend on what the handler
    // does to `lastVelocity`.
    const float before = ball->lastVelocity;
    ball->ballRB->SetVelocity({0, 0, 80});
    // The handler is called directly with an empty collision, so the outcome rests on the speeds
    // and not on contact data. No physics step runs in between that could change the 80.
    static_cast<engine::Component*>(ball)->OnCollisionExit(engine::Collision{});
    EXPECT_NEAR(glm::length(ball->ballRB->velocity()), before, 1e-3f);
}

// Covers the player's bomb in order: armed by the crash but not firing, dropped once the ragdoll
// rests, then the fuse, the blast and the throw.
TEST_F(CrashEffects, TheBombWaitsForTheRestThenBurnsItsFuseAndThrowsTheRider) {
    Skater* s = Crashed(Type::BombBoost);
    auto* bomb = static_cast<BombBoost*>(CrashEffect::GetEffectData(Type::BombBoost));
    EXPECT_TRUE(recorded.empty()) << "the bomb records itself when it drops";
    EXPECT_FALSE(bomb->firing);
    StepFrames(10);
    EXPECT_FALSE(bomb->firing) << "the ragdoll still moves";
    // The wait for the rest depends on how the ragdoll tumbles, so the limit is a generous 15 s.
    ASSERT_TRUE(StepUntil([&] { return bomb->firing; }, 15.0f));
    EXPECT_FALSE(s->rider->isRolling()) << "the bomb takes the rest instead of the roll";
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].type, Type::BombBoost);
    EXPECT_TRUE(CrashEffect::active);
    EXPECT_TRUE(bomb->bomb->activeSelf());
    // Taken while the rider lies still, so the distance gained after the blast comes from the
    // throw and not from the crash.
    const float z = s->rider->middleSpine->position().z;
    ASSERT_TRUE(StepUntil([] { return !CrashEffect::active; }, bomb->duration + 0.5f));
    EXPECT_FALSE(bomb->gameObject().activeSelf());
    StepFrames(20);
    EXPECT_GT(s->rider->middleSpine->position().z, z + 1.0f) << "thrown along the blast";
}

// For a ghost the bomb must skip the wait, keep the recorded fuse, stay out of the recording and
// leave the ragdoll alone.
TEST_F(CrashEffects, AGhostsBombDropsAtOnceWithItsRecordedFuseAndThrowsNobody) {
    Skater* s = Crashed(Type::None);
    // Set after the crash and before the activation, which has to see the rider as a ghost's.
    s->rider->bGhost = true;
    CrashEffect::progression = 1.0f;  // what the last effect left behind
    CrashEffect::Activate(Type::BombBoost, 0.5f);
    auto* bomb = static_cast<BombBoost*>(CrashEffect::GetEffectData(Type::BombBoost));
    EXPECT_TRUE(bomb->firing) << "no wait for the rest";
    EXPECT_TRUE(recorded.empty()) << "a replayed drop is not recorded again";
    EXPECT_TRUE(CrashEffect::active);
    const float start = engine::Time::time();
    ASSERT_TRUE(StepUntil([] { return !CrashEffect::active; }, 1.0f));
    EXPECT_NEAR(engine::Time::time() - start, 0.5f, 0.1f) << "the recorded fuse, not the default";
    const glm::vec3 v = s->rider->middleSpine->gameObject().GetComponent<engine::Rigidbody>()->velocity();
    // A thrown spine would move at about `forceDirection * force`, a distance near 0. More than 5
    // means that it was not given the blast's velocity.
    EXPECT_GT(glm::distance(v, bomb->forceDirection * bomb->force), 5.0f) << "the blast throws nobody";
}

// --- The pickup --------------------------------------------------------------------------------

class CrashEffectPickups : public CrashEffects {
protected:
    CrashEffectPickups() { manager = engine::GameObject::Create("Pickups")->AddComponent<PickupManager>(); }
    // A leftover pointer in the static slot would make the next test's pickup switch itself off
    // when it is enabled.
    ~CrashEffectPickups() override { CrashEffectPickup::active = nullptr; }
    CrashEffectPickup* Place(glm::vec3 at) {
        engine::GameObject* tpl = engine::Resources::LoadTemplate("Common/Pickups/Pickup_CrashEffect");
        EXPECT_NE(tpl, nullptr);
        engine::GameObject* go = engine::Instantiate(*tpl);
        go->transform().SetPosition(at);
        return go->GetComponent<CrashEffectPickup>();
    }
    // Index of the child that is on: −1 when none is, −2 when more than one is, so a double
    // showing can never pass for a valid type.
    int Shown(const CrashEffectPickup& p) {
        int shown = -1;
        for (int i = 0; i < CrashEffect::TYPE_COUNT; ++i)
            if (p.effectObjs[static_cast<std::size_t>(i)]->activeSelf()) shown = shown == -1 ? i : -2;
        return shown;
    }
    PickupManager* manager = nullptr;
};

// First replays a recorded start, which must not be recorded again, then lets the pickup draw its
// own start, which must be recorded once.
TEST_F(CrashEffectPickups, ARecordedStartShowsTheSameSequenceAndADrawnOneIsRecorded) {
    Spawn({0, 0, -20});
    std::vector<int> drawn;
    CrashEffectPickup::AddCrashEffectIterToCurrent = [&](int i) { drawn.push_back(i); };
    CrashEffectPickup::HandleGetCrashEffectIter = [] { return 2; };
    CrashEffectPickup* p = Place({0, 0, 20});
    EXPECT_TRUE(drawn.empty());
    std::vector<int> sequence;
    // Each pass notes the child shown, then waits until it changes. From the recorded 2 the first
    // update steps to 3, and the cycle wraps to 0, 1, 2 and 3.
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        sequence.push_back(Shown(*p));
        StepUntil([&] { return Shown(*p) != sequence.back(); }, 1.0f);
    }
    EXPECT_EQ(sequence, (std::vector<int>{3, 0, 1, 2, 3}));

    p->gameObject().SetActive(false);
    EXPECT_EQ(CrashEffectPickup::active, nullptr);
    CrashEffectPickup::HandleGetCrashEffectIter = [] { return -1; };
    // Enabling again runs the draw. No frame follows, so `effectIndex` still equals the recorded
    // start and has not been stepped yet.
    p->gameObject().SetActive(true);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GE(drawn[0], 0);
    EXPECT_LT(drawn[0], 4);
    EXPECT_EQ(p->effectIndex, drawn[0]);
}

TEST_F(CrashEffectPickups, OnlyOneShowsAndNoneForARiderWhoHoldsAnEffect) {
    Skater* s = Spawn({0, 0, -20});
    CrashEffectPickup* first = Place({0, 0, 20});
    CrashEffectPickup* second = Place({2, 0, 20});
    // Already off without a frame having run, since the slot is checked on enable.
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_EQ(CrashEffectPickup::active, first);
    StepFrames(1);
    EXPECT_TRUE(first->gameObject().activeSelf());
    s->rider->crashEffect = Type::RocketPack;
    // The held effect is noticed in the pickup's update, so one frame is needed.
    StepFrames(1);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(CrashEffectPickup::active, nullptr);
}

TEST_F(CrashEffectPickups, CollectingGivesTheRiderTheEffectShownNow) {
    Skater* s = Spawn({0, 0, -20});
    CrashEffectPickup* p = Place({0, 0, 20});
    StepFrames(1);
    // Read before collecting, so the expected type does not depend on what collecting does to the
    // pickup.
    const Type shown = p->activeType();
    manager->Collect(*p, &s->gameObject());
    EXPECT_EQ(s->rider->crashEffect, shown);
}

}  // namespace
