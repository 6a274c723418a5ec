// The board's truck turn, its crash flight and its crash toggles.

#include <gtest/gtest.h>

#include "shop/BoardSkin.h"
#include "skater/BoardToggle.h"
#include "skater/SkaterTestSupport.h"

namespace {

using CrashType = SkateController::CrashType;

class BoardTest : public skatertest::SkaterFixture {};

// For a turn by angle a about `axis`, the dot product is sin(a/2) and w is cos(a/2), so twice the
// atan2 gives a with its sign, here in degrees. A quarter turn about Y has y = w = 0.707, which
// gives 2 × 45 = 90.
float AngleAbout(const engine::Transform* t, glm::vec3 axis) {
    const glm::quat q = t->localRotation();
    return 2.0f * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), axis), q.w) * 57.29578f;
}

TEST_F(BoardTest, ATurnRateTurnsTheTrucksAgainstEachOtherAndRollsTheDeck) {
    Board* b = Spawn()->board.get();
    // The trucks that turn are the skin's visible ones.
    const BoardSkin* skin = b->gameObject().GetComponent<BoardSkin>();
    ASSERT_NE(skin, nullptr);
    const engine::Transform* front = skin->frontTruck.get();
    const engine::Transform* rear = skin->rearTruck.get();
    const engine::Transform* deck = b->transform().Find("Deck");
    ASSERT_TRUE(front && rear && deck);
    ASSERT_TRUE(b->loaded);
    b->SetTurn(0.15f);
    // A turn of 0.15 yields about 191 degrees per unit at the trucks, equal and opposite about Y,
    // and about 102 per unit at the deck, which rolls about Z the other way.
    EXPECT_NEAR(AngleAbout(front, {0, 1, 0}), 28.65f, 0.01f);
    EXPECT_NEAR(AngleAbout(rear, {0, 1, 0}), -28.65f, 0.01f);
    EXPECT_NEAR(AngleAbout(deck, {0, 0, 1}), -15.28f, 0.01f);
}

TEST_F(BoardTest, TheCrashFlightKeepsOnlyTheUpwardPartAndScalesByType) {
    struct Case {
        CrashType type;
        glm::vec3 v;
        glm::vec3 expected;  // before the upward impulse of the next step
    };
    // Hazard: the downward -4 becomes 0 and the rest is scaled by 1.5, so 8 gives 12. Skid:
    // everything is scaled by 0.2, so 10 gives 2. Environment: 1.5 again, and the upward 2 is kept
    // as 3.
    for (const Case& c : {Case{CrashType::Hazard, {0, -4, 8}, {0, 0, 12}}, Case{CrashType::Skid, {2, 1, 10}, {0.4f, 0.2f, 2}},
                          Case{CrashType::Environment, {0, 2, 4}, {0, 3, 6}}}) {
        // Each case spawns 3 m per type value along X, so that boards left by earlier cases do not
        // touch this one.
        Board* b = Spawn({static_cast<float>(static_cast<int>(c.type)) * 3.0f, 0, 0})->board.get();
        b->Crash(c.v, c.type);
        // After a crash the board is on its own: detached from its parent, its component disabled,
        // its body moved by physics.
        EXPECT_EQ(b->transform().parent(), nullptr);
        EXPECT_FALSE(b->enabled());
        EXPECT_FALSE(b->body()->isKinematic());
        EXPECT_TRUE(b->body()->detectCollisions());
        EXPECT_NEAR(glm::distance(b->body()->velocity(), c.expected), 0.0f, 1e-4f) << static_cast<int>(c.type);
        // The impulse is not in the velocity until physics steps. The bound is 2.8 - 0.327 - 0.05,
        // so a hazard board must rise at more than about 2.42 m/s.
        StepFrames(2);
        // 7 N·s on 2.5 kg, less a step of gravity.
        EXPECT_GT(b->body()->velocity().y, c.expected.y + 7.0f / 2.5f - 9.81f / 30.0f - 0.05f);
    }
}

TEST_F(BoardTest, ToggleListsSwapOnlyForTheirOwnSkatersCrashAndBackOnReset) {
    Skater* player = Spawn();
    Skater* other = Spawn({3, 0, 0}, true);
    // A toggle two levels under the player's board.
    engine::GameObject* skin = engine::GameObject::Create("Skin", &player->board->transform());
    // Skin under board and holder under skin make the board the toggle's grandparent, the one
    // place where it looks for it.
    engine::GameObject* holder = engine::GameObject::Create("Parts", &skin->transform());
    engine::GameObject* clean = engine::GameObject::Create("Clean", &skin->transform());
    engine::GameObject* broken = engine::GameObject::Create("Broken", &skin->transform());
    broken->SetActive(false);
    auto* toggle = holder->AddComponent<BoardToggle>();
    // Filling the lists after AddComponent is early enough, as the crash lists are read only at a
    // crash or a reset.
    toggle->hideOnCrash = {clean};
    toggle->showOnCrash = {broken};

    // The crash event reaches every toggle, so this checks the comparison of the crashed skater's
    // board with the toggle's own.
    other->movement->SetCrashed(true);
    EXPECT_TRUE(clean->activeSelf()) << "another skater's crash";
    player->movement->Crash(CrashType::Hazard, nullptr);
    EXPECT_FALSE(clean->activeSelf());
    EXPECT_TRUE(broken->activeSelf());
    // Reset is not called directly: the test expects reviving the skater to bring it about.
    player->Revive(nullptr);
    EXPECT_TRUE(clean->activeSelf());
    EXPECT_FALSE(broken->activeSelf());
}

}  // namespace
