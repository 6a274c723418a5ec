/*
 * Drives real rails and a test skater through simulated frames and checks when a grind starts,
 * which trick it plays, how it ends and when the rail pulls a flight. `RailWorld` builds both on
 * demand, so each test chooses its own geometry. Some tests place the skater and let the rail's
 * routine find him, while others call `Grind` directly to leave the snap test out. Most waiting
 * goes through `Until` with a limit, so a condition that never comes true fails the test instead
 * of hanging it.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/animation/Spline.h"
#include "engine/core/Instantiate.h"
#include "skater/GrindRail.h"
#include "skater/TrickTestSupport.h"

namespace {

using skatertest::TestSkater;

/// A skater on a flat street and straight rails along +z.
class RailWorld : public skatertest::TrickTestWorld {
protected:
    // Replaces any earlier skater and fetches its trick controller again, since the old pointer
    // belongs to the old object.
    void MakeSkater() {
        s = std::make_unique<TestSkater>(tuning);
        tricks = s->root->GetComponent<TrickController>();
        engine.Step(kFrame);  // game time above 0: a mount time of 0 would read as "not set"
    }

    /// A straight rail at height `y` from z0 to z1 at x.
    GrindRail* Rail(float z0, float z1, float y = 0.5f, float x = 0.0f,
                    GrindRail::GrindType type = GrindRail::GrindType::Rail) {
        engine::GameObject* go = engine::GameObject::Create("Rail");
        // Kept inactive until the points and the type are set, so the watching routine starts on a
        // finished rail.
        go->SetActive(false);
        auto* spline = go->AddComponent<engine::Spline>();
        spline->SetInterpolation(engine::Spline::Interpolation::Linear);
        spline->SetPoints({{x, y, z0}, {x, y, z1}});
        auto* rail = go->AddComponent<GrindRail>();
        rail->type = type;
        go->SetActive(true);
        return rail;
    }

    // Moves the root directly, with no change to its velocity.
    void Place(glm::vec3 p) { s->root->transform().SetPosition(p); }

    std::unique_ptr<TestSkater> s;
    TrickController* tricks = nullptr;
};

// Each case puts the skater at an offset from the rail point (0, 0.5, 5) and gives the routine one
// frame to decide.
TEST_F(RailWorld, TheSkaterSnapsCloserAboveTheRailThanBesideItAndNeverFromTooFarBelow) {
    struct Case {
        glm::vec3 offset;
        bool snaps;
    };
    const std::vector<Case> cases = {
        {{0, 0.08f, 0}, true},    // right above: within the 0.1 m
        {{0, 0.3f, 0}, false},    // above, beyond it
        {{0.9f, 0, 0}, true},     // beside: within 1 m
        {{1.2f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x + c.offset.y);
        MakeSkater();
        Place(glm::vec3(0, 0.5f, 5) + c.offset);
        GrindRail* rail = Rail(0.0f, 20.0f);
        engine.Step(kFrame);
        EXPECT_EQ(s->controller->isGrinding(), c.snaps);
        if (c.snaps) {
            EXPECT_EQ(s->controller->grind.activeGrind.get(), rail);
        }
        // Skater and rail both go before the next case, and the extra step lets the destruction
        // take effect.
        engine::Destroy(s->root);
        engine::Destroy(&rail->gameObject());
        engine.Step(kFrame);
    }

    // With a snap distance of 1 m all round, only the below cutoff (0.5 m) holds the skater off.
    tuning->grindSettings.minSnapDistance = 1.0f;
    // The rail is at 0.5 m. At 0.6 m below it the skater is at -0.1, under the lowest allowed
    // height of 0.5 - 0.5 = 0; at 0.4 m below he is at 0.1 and passes. Both distances are within 1
    // m, so distance decides neither case.
    for (auto [below, snaps] : {std::pair{0.6f, false}, std::pair{0.4f, true}}) {
        MakeSkater();
        Place({0, 0.5f - below, 5});
        Rail(0.0f, 20.0f);
        engine.Step(kFrame);
        EXPECT_EQ(s->controller->isGrinding(), snaps) << below;
        engine::Destroy(s->root);
        engine.Step(kFrame);
    }
}

// Calls `Grind` directly, so the result depends on rail type and approach alone. The two edge
// types mirror each other: a left approach is the front trick on a left edge and the rear trick on
// a right edge. The value 7 is no enumerator and must give no trick, although the grind itself
// still begins.
TEST_F(RailWorld, TheRailTypeAndTheApproachChooseTheGrindTrick) {
    using T = GrindRail::GrindType;
    struct Case {
        T type;
        float turn;  // degrees about up: positive faces the rail's right, an approach from the left
        SkaterTrick trick;
    };
    const std::vector<Case> cases = {
        {T::Rail, 20, SkaterTrick::GrindRailLeft},        {T::Rail, -20, SkaterTrick::GrindRailRight},
        {T::LeftEdge, 20, SkaterTrick::GrindEdgeLeftFront}, {T::LeftEdge, -20, SkaterTrick::GrindEdgeLeftRear},
        {T::RightEdge, -20, SkaterTrick::GrindEdgeRightFront}, {T::RightEdge, 20, SkaterTrick::GrindEdgeRightRear},
        {T::Straight, 20, SkaterTrick::GrindStraight},     {static_cast<T>(7), 20, SkaterTrick::None},
    };
    MakeSkater();
    s->Start();
    engine.Step(kFrame);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + static_cast<int>(c.turn));
        GrindRail* rail = Rail(0.0f, 20.0f, 0.5f, 0.0f, c.type);
        // One skater serves all the cases, so the previous grind and its trick input are wiped
        // before the next one.
        s->controller->grind = {};
        tricks->ClearTrickInput();
        s->root->transform().SetRotation(engine::Quat::AngleAxis(c.turn, {0, 1, 0}));
        Place({0, 0.5f, 5});
        // Repeats the routine's own rule: a turn of 20 degrees gives forward.x = sin 20, about
        // 0.34, which is above zero and so `Left`.
        s->controller->Grind(*rail, glm::dot(glm::vec3(1, 0, 0), s->root->transform().forward()) > 0
                                        ? GrindRail::ApproachDirection::Left
                                        : GrindRail::ApproachDirection::Right);
        EXPECT_TRUE(s->controller->isGrinding());
        EXPECT_EQ(tricks->trickInput(), c.trick);
        engine::Destroy(&rail->gameObject());
    }
}

// The refusal belongs to the rail just ridden, not to grinding as such: after the dismount the
// second rail, 3 m to the side, is open while the first is still closed.
TEST_F(RailWorld, TheRailJustLeftIsRefusedUntilTheCooldownAndAnotherIsTakenAtOnce) {
    MakeSkater();
    s->Start();
    GrindRail* first = Rail(0.0f, 20.0f);
    GrindRail* second = Rail(0.0f, 20.0f, 0.5f, 3.0f);
    SkateController& c = *s->controller;
    Place({0, 0.5f, 5});
    c.Grind(*first, GrindRail::ApproachDirection::Left);
    EXPECT_FALSE(c.AllowGrind(second->spline()));  // not while grinding
    c.DismountGrind();
    EXPECT_FALSE(c.isGrounded());
    EXPECT_FALSE(c.AllowGrind(first->spline()));
    EXPECT_TRUE(c.AllowGrind(second->spline()));
    // Taken right after the dismount, so the measured wait can be compared with `pathCooldown` to
    // within 0.05 s.
    const float left = engine::Time::time();
    ASSERT_TRUE(Until([&] { return c.AllowGrind(first->spline()); }, 2.0));
    EXPECT_NEAR(engine::Time::time() - left, tuning->grindSettings.pathCooldown, 0.05f);
}

// Follows one ride from snap to rail end. The skater starts 1 m past the rail's start and on its
// line, so the routine itself must begin the grind.
TEST_F(RailWorld, GrindingRidesTheRailToItsEndPlaysTheGrindTrickAndLeavesTheSkaterAirborne) {
    MakeSkater();
    s->Start();
    engine.Step(kFrame);
    GrindRail* rail = Rail(5.0f, 25.0f, 0.6f, 0.5f);
    std::vector<bool> grindEvents;
    s->controller->onGrind.Add([&](bool g) { grindEvents.push_back(g); });
    // The counter is static and may carry grinds from other tests, so the difference is checked.
    const int grinds = GameData::grindsCompleted;
    Place({0.5f, 0.6f, 6.0f});
    ASSERT_TRUE(Until([&] { return s->controller->isGrinding(); }, 0.1));
    EXPECT_EQ(s->controller->grind.activeGrind.get(), rail);
    // Riding parallel to the rail gives a dot product of 0, hence the right-hand trick.
    ASSERT_TRUE(Until([&] { return tricks->isPerforming(SkaterTrick::GrindRailRight); }, 0.2));
    EXPECT_TRUE(s->Playing("GrindRailRight"));
    engine.Step(kFrame * 10);
    const glm::vec3 p = s->root->transform().position();
    EXPECT_NEAR(p.x, 0.5f, 0.05f);
    EXPECT_NEAR(p.y, 0.6f, 0.05f);
    // A grinding skater counts as grounded, which also keeps the rail's assist off.
    EXPECT_TRUE(s->controller->isGrounded());

    ASSERT_TRUE(Until([&] { return !s->controller->isGrinding(); }, 2.0));
    EXPECT_FALSE(s->controller->isGrounded());
    EXPECT_GT(s->root->transform().position().z, 24.0f);
    // Exactly one start and one end: a repeated mount at the rail's end would add entries.
    EXPECT_EQ(grindEvents, (std::vector<bool>{true, false}));
    ASSERT_TRUE(Until([&] { return !tricks->isPerformingTrick(); }, 0.5));
    EXPECT_EQ(GameData::grindsCompleted - grinds, 1);
}

TEST_F(RailWorld, AJumpOffTheRailEndsTheGrindAndTheRailWaitsOutItsCooldown) {
    MakeSkater();
    s->Start();
    engine.Step(kFrame);
    // The rail is 55 m long so that the jump, not the rail's end, finishes the grind.
    GrindRail* rail = Rail(5.0f, 60.0f, 0.6f);
    Place({0, 0.6f, 6.0f});
    ASSERT_TRUE(Until([&] { return tricks->isPerformingTrick(); }, 0.3));
    ASSERT_TRUE(s->controller->isGrinding());
    // Held for a single frame, then released, like a tap.
    s->input->jump = true;
    engine.Step(kFrame);
    s->input->jump = false;
    EXPECT_FALSE(s->controller->isGrinding());
    EXPECT_FALSE(s->controller->isGrounded());
    EXPECT_GT(s->controller->velocity.y, 5.0f);
    EXPECT_FALSE(tricks->isHoldingTrick());
    // Coming down onto the same rail within the cooldown does not mount it again.
    EXPECT_FALSE(s->controller->AllowGrind(rail->spline()));
}

// Checks the assist's conditions one after another on the same skater, so each step builds on the
// state the previous one left.
TEST_F(RailWorld, TheRailPullsAnApproachingFlightButNotOneMovingAwayUnsteered) {
    MakeSkater();
    s->Start();
    engine.Step(kFrame);
    GrindRail* rail = Rail(10.0f, 40.0f, 0.5f, 0.0f);
    SkateController& c = *s->controller;
    // Airborne 2 m to the rail's right, 5 m before its start: the look-ahead is small, so the
    // pull holds even while moving away.
    c.Unground();
    // With movement off the skater stays where he is placed, and the distances below stay exact.
    s->controller->EnableMovement(false);
    // The rail's start is (-2, -1, 2) away, a length of 3 m.
    Place({2.0f, 1.5f, 8.0f});
    c.velocity = {0.5f, 0, 10};
    engine.Step(kFrame);
    ASSERT_TRUE(c.directionAssist.has_value());
    EXPECT_TRUE(c.isDirectionAssistContext(&rail->gameObject()));
    EXPECT_LT(c.directionAssist->x, 0.0f);  // toward the rail
    EXPECT_NEAR(c.directionAssistStrength, 1.0f - 3.0f / 4.0f, 0.02f);  // 3 m from the rail's start

    // Beside the rail, the look-ahead beyond the near range: moving away drops the pull...
    Place({2.0f, 1.5f, 20.0f});
    // Now about 2.2 m from the rail, still within range, so the drift to the right is what ends
    // the pull.
    engine.Step(kFrame);
    EXPECT_FALSE(c.directionAssist.has_value());
    // ...unless the player steers toward the rail.
    c.rawTurnInput = -1.0f;
    // The input source gets the same value as the controller's field, so a refresh during the step
    // keeps the turn to the left.
    s->input->turn = -1.0f;
    engine.Step(kFrame);
    EXPECT_TRUE(c.directionAssist.has_value());
    // Grounded: no pull.
    c.SetGrounded(true, glm::vec3(0.0f));
    engine.Step(kFrame);
    EXPECT_FALSE(c.directionAssist.has_value());
}

}  // namespace
