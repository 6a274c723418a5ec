// Revive at the respawn markers, the invulnerability blink, and the markers themselves.

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "skater/Powerup.h"
#include "skater/RespawnPoint.h"
#include "skater/SkaterTestSupport.h"

namespace {

using CrashType = SkateController::CrashType;

// Checks how a crashed skater gets back on the street: mounting at a marker, the three seconds of
// protection with its blink, the choice of the marker, and being carried by another object. Most
// tests crash first, call `Revive` and then step frames, since blink, protection and marker checks
// advance only with time. Two pieces of state are static and outlive a skater:
// `RespawnPoint::lastTransform` and the table of layers that ignore each other. Tests that change
// them put them back.
class SkaterRevive : public skatertest::SkaterFixture {
protected:
    // The markers belong to the test's scene, so a pointer left here would lead the next test to
    // one of them.
    ~SkaterRevive() override { RespawnPoint::lastTransform = nullptr; }

    engine::Transform* Marker(const char* name, glm::vec3 position, bool respawn = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition(position);
        // Without the component the marker is a bare transform: it can be handed to `Revive` but
        // never registers itself as passed.
        if (respawn) go->AddComponent<RespawnPoint>();
        return &go->transform();
    }
};

TEST_F(SkaterRevive, ReviveMountsRiderAndBoardAtTheMarkerAndRidesOn) {
    Skater* s = Spawn();
    s->EnableMovement(true);
    s->movement->velocity = {0, 0, 6};
    s->movement->Crash(CrashType::Hazard, nullptr);
    // A second of tumbling moves rider and board away from their mounts; otherwise the checks
    // below could pass without the revive doing anything.
    StepFrames(60);
    engine::Transform* at = Marker("Respawn", {1, 0, 40}, false);
    at->SetRotation(engine::Quat::AngleAxis(20.0f, {0, 1, 0}));

    s->Revive(at);
    EXPECT_NEAR(glm::distance(s->transform().position(), at->position()), 0.0f, 1e-4f);
    EXPECT_FALSE(s->movement->isCrashed());
    EXPECT_TRUE(s->movement->enableMovement());
    Rider* r = s->rider.get();
    EXPECT_EQ(r->transform().parent(), s->riderSpawn.get());
    EXPECT_NEAR(glm::length(r->transform().localPosition()), 0.0f, 1e-5f);
    EXPECT_FALSE(r->isEjected);
    EXPECT_FALSE(r->skaterAtRest);
    // Kinematic limbs follow the animation again; a simulated one would go on falling as a
    // ragdoll.
    for (const engine::Rigidbody* limb : r->limbs()) EXPECT_TRUE(limb->isKinematic());
    EXPECT_EQ(s->board->transform().parent(), s->boardSpawn.get());
    EXPECT_TRUE(s->board->enabled());
    EXPECT_TRUE(s->board->body()->isKinematic());
    // Read before any frame is stepped, so the full 3 s must still be there.
    EXPECT_FLOAT_EQ(s->reviveTimeRemaining(), 3.0f);

    // It can crash again after the revive.
    s->movement->Crash(CrashType::Hazard, nullptr);
    EXPECT_TRUE(r->isEjected);
}

TEST_F(SkaterRevive, TheInvulnerabilityBlinksFourTimesASecondThenEightInTheLast) {
    Skater* s = Spawn();
    s->movement->Crash(CrashType::Hazard, nullptr);
    s->Revive(nullptr);
    Rider* r = s->rider.get();
    // Counts changes of the flag, one look per frame. A blink is one change on and one back, so 4
    // blinks a second make 8 changes. Successive calls carry on where the last one stopped.
    auto togglesOver = [&](float seconds) {
        int toggles = 0;
        bool last = r->invulnerabilityFlash;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            StepFrames(1);
            if (r->invulnerabilityFlash != last) ++toggles;
            last = r->invulnerabilityFlash;
        }
        return toggles;
    };
    EXPECT_NEAR(togglesOver(1.0f), 8, 1) << "4 blinks a second";
    EXPECT_NEAR(togglesOver(1.0f), 8, 1);
    // The third second of three, where the rate doubles. The tolerance of 1 allows for a change
    // that falls on the border between two calls.
    EXPECT_NEAR(togglesOver(1.0f), 16, 1) << "8 blinks in the last second";
    StepFrames(10);
    EXPECT_FALSE(r->invulnerabilityFlash) << "shown at the end";
    EXPECT_EQ(s->reviveTimeRemaining(), 0.0f);
}

TEST_F(SkaterRevive, TheReviveProtectionTurnsHazardsOffWhileItRuns) {
    Skater* s = Spawn();
    ASSERT_NE(s->revivePowerup.get(), nullptr);
    const int own = s->gameObject().layer();
    // The hazard layers the capsule meets, and one the settings already kept apart from it.
    std::vector<int> hazards;
    // Collects the numbers of the bits set in the mask; a mask with bits 2 and 4, for instance,
    // gives the layers 2 and 4.
    for (int layer = 0; layer < 32; ++layer)
        if (s->movement->hazardMask & (1u << layer)) hazards.push_back(layer);
    // Two are needed: one that is kept apart beforehand and one that must collide again
    // afterwards.
    ASSERT_GE(hazards.size(), 2u);
    engine::Physics::IgnoreLayerCollision(own, hazards[0], true);
    s->movement->Crash(CrashType::Hazard, nullptr);
    s->Revive(nullptr);
    StepFrames(1);
    EXPECT_TRUE(s->revivePowerup->isActivated());
    EXPECT_FALSE(s->movement->enableHazards()) << "the next hazard does not crash the rider";
    for (int layer : hazards)
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(own, layer)) << "nor holds him back: layer " << layer;
    // 185 frames are a little over 3 s, so the protection has just run out.
    StepFrames(60 * 3 + 5);
    EXPECT_FALSE(s->revivePowerup->isActivated());
    EXPECT_TRUE(s->movement->enableHazards()) << "after 3 s hazards count again";
    // The end of the protection must restore the earlier state of each layer, not simply switch
    // all collisions on.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(own, hazards[0])) << "kept apart as before";
    for (std::size_t i = 1; i < hazards.size(); ++i)
        EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(own, hazards[i])) << "layer " << hazards[i];
    // The layer table is shared by the whole process, so the setting made above would otherwise
    // reach later tests.
    engine::Physics::IgnoreLayerCollision(own, hazards[0], false);
}

TEST_F(SkaterRevive, LeavingTheLevelDuringTheProtectionGivesTheHazardsBackTheirCollisions) {
    Skater* s = Spawn();
    const int own = s->gameObject().layer();
    // Copied now, because the skater no longer exists when the layers are checked.
    const std::uint32_t mask = s->movement->hazardMask;
    s->movement->Crash(CrashType::Hazard, nullptr);
    s->Revive(nullptr);
    StepFrames(1);
    engine::Destroy(&s->gameObject());
    // Only two frames of the 3 s have passed by the end of this step, so the collisions come back
    // through the removal and not because the time ran out.
    StepFrames(1);
    for (int layer = 0; layer < 32; ++layer)
        if (mask & (1u << layer)) EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(own, layer)) << layer;
}

TEST_F(SkaterRevive, AMarkerFacingBackRevivesTheRiderFacingDownTheStreet) {
    Skater* s = Spawn();
    s->movement->Crash(CrashType::Hazard, nullptr);
    engine::Transform* at = Marker("Turned", {0, 0, 60}, false);
    at->SetRotation(engine::Quat::AngleAxis(180.0f, {0, 1, 0}));
    s->Revive(at);
    // Above 0.99 means within about 8 degrees of straight down the street, although the marker
    // points the opposite way.
    EXPECT_GT(s->transform().forward().z, 0.99f);
}

TEST_F(SkaterRevive, MarkersAreTakenOncePassedAndOnlyOnce) {
    engine::Transform* start = Marker("SkipStart", {0, 0, 0}, false);
    RespawnPoint::ResetRespawn(start);
    engine::Transform* ahead = Marker("Ahead", {0, 0, 10});
    // At z = 5 the skater does pass it, but 50 m to the side.
    engine::Transform* wide = Marker("Wide", {50, 0, 5});
    Skater* s = Spawn();
    StepFrames(2);
    EXPECT_EQ(RespawnPoint::lastTransform.get(), start) << "no marker passed: the skip-start marker";

    // Beyond both markers along z, so only their x position tells them apart.
    s->transform().SetPosition({0, 0, 12});
    StepFrames(2);
    EXPECT_EQ(RespawnPoint::lastTransform.get(), ahead);
    EXPECT_NE(RespawnPoint::lastTransform.get(), wide) << "outside its x window";

    // Passed once, it is not taken again until its section recycles it.
    RespawnPoint::lastTransform = start;
    // `start` was put back by hand: if the passed marker were still armed, these frames would make
    // it the last one again.
    StepFrames(2);
    EXPECT_EQ(RespawnPoint::lastTransform.get(), start);
    // Switching the object off and on is how a recycled section brings its marker back, and it
    // arms the marker again.
    ahead->gameObject().SetActive(false);
    ahead->gameObject().SetActive(true);
    StepFrames(2);
    EXPECT_EQ(RespawnPoint::lastTransform.get(), ahead);
}

}  // namespace

namespace {

TEST_F(SkaterRevive, ACarrierLiftsTheSkaterToItsOffsetAndPutsItDownAgain) {
    Skater* s = Spawn({0, 0, 5});
    s->EnableMovement(true);
    engine::Transform* carrier = Marker("Helicopter", {0, 6, 5}, false);
    // The carrier is turned so that the checks in its local space differ from world space; the
    // skater has to take over its rotation as well.
    carrier->SetRotation(engine::Quat::AngleAxis(30.0f, {0, 1, 0}));
    const glm::vec3 offset{0, -2, 0};
    s->Attach(carrier, 1.0f, offset, false);
    EXPECT_EQ(s->transform().parent(), carrier);
    EXPECT_FALSE(s->movement->enableMovement());
    EXPECT_EQ(glm::length(s->movement->velocity), 0.0f);
    // 80 frames are about 1.3 s, longer than the 1 s the move takes.
    StepFrames(80);
    // The offset is for the board's deck, so the skater's origin ends lower by the deck height, at
    // y = -2 minus that height.
    const glm::vec3 lowered = offset - glm::vec3(0, s->board->deckHeight(), 0);
    EXPECT_NEAR(glm::distance(s->transform().localPosition(), lowered), 0.0f, 1e-4f);
    // A w of 1 or -1 is no rotation at all, since a quaternion and its negative mean the same
    // turn; hence the absolute value.
    EXPECT_NEAR(std::abs(s->transform().localRotation().w), 1.0f, 1e-5f);

    s->Detatch();
    EXPECT_EQ(s->transform().parent(), nullptr);
    EXPECT_TRUE(s->movement->enableMovement());
}

}  // namespace
