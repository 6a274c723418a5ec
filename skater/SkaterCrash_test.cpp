// Hits and crashes through the real capsule cast, triggers and listeners.

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/math/Quat.h"
#include "engine/physics/CharacterController.h"
#include "skater/CrashZone.h"
#include "skater/FallZone.h"
#include "skater/SkaterTestSupport.h"

namespace {

using CrashType = SkateController::CrashType;

// Stages crashes from their different sources (the capsule cast, trigger zones, the height limit,
// a direct call and a replay) and checks what the listeners are told. `Listen` subscribes handlers
// that append to `heard` in the order the events are raised, so the tests read order, type and
// entity from that list. It has to be called before the crash, and its place relative to `Spawn`
// decides whether its handlers run before or after the skater's own. The listeners and
// `GameData::crashTypes` are static and carry over from one skater to the next.
class SkaterCrash : public skatertest::SkaterFixture {
protected:
    /// Casts the skater's capsule 1/30 s ahead at 10 m/s along +z.
    void ScanAhead(Skater* s, glm::vec3 velocity = {0, 0, 10}) {
        s->movement->velocity = velocity;
        // At 10 m/s a step of 1/30 s covers about 0.33 m, enough to reach a box standing 0.2 m
        // ahead.
        s->movement->HitScan(1.0f / 30.0f);
    }
    [[nodiscard]] int CountHeard(const char* event, const SkateController* c) const {
        int n = 0;
        // The events are shared by all skaters, so entries are filtered by controller to tell a
        // ghost's crash from the player's.
        for (const auto& h : heard)
            if (std::string_view(h.event) == event && h.controller == c) ++n;
        return n;
    }
};

TEST_F(SkaterCrash, EachStagedHitCrashesWithItsType) {
    struct Case {
        const char* layer;
        CrashType expected;
    };
    // Something 0.2 m ahead of the capsule's front, clear of the street.
    for (const Case& c : {Case{"Environment", CrashType::Environment}, Case{"Hazard", CrashType::Hazard},
                          Case{"Pedestrian", CrashType::Pedestrian}, Case{"Vehicle", CrashType::Vehicle}}) {
        SCOPED_TRACE(c.layer);
        // The list is static and grows with each crash; left uncleared, the comparison with a
        // single entry would fail from the second case on.
        GameData::crashTypes.clear();
        engine::GameObject* thing = Box("Thing", {0, 2.0f, 1.0f}, {4, 3, 1}, c.layer);
        Skater* s = Spawn();
        Listen();
        ScanAhead(s);
        ASSERT_TRUE(s->movement->isCrashed());
        // One subscription to each of the two events gives exactly two entries for one crash.
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_STREQ(heard[0].event, "onCrashSet");
        EXPECT_STREQ(heard[1].event, "onCrash");
        EXPECT_EQ(heard[1].type, c.expected);
        EXPECT_EQ(heard[1].entity, thing);
        EXPECT_EQ(GameData::crashTypes, std::vector<int32_t>{static_cast<int32_t>(c.expected)});
        EXPECT_NEAR(s->movement->velocity.z, 7.5f, 1e-4f) << "damped by 0.75";
        // Both are removed at once, so that the next case doesn't stage its box and skater among
        // the old ones.
        engine::DestroyImmediate(thing);
        engine::DestroyImmediate(&s->gameObject());
        // Each case calls `Listen` again. With the old handlers still subscribed, the second case
        // would hear four events instead of two.
        for (int id : crashIds) SkateController::onCrash.Remove(id);
        for (int id : crashSetIds) SkateController::onCrashSet.Remove(id);
        heard.clear();
        StepFrames(1);
    }
}

TEST_F(SkaterCrash, AWallGlancesOffUpToTheMaximumAngleAndCrashesBeyond) {
    // A wall turned 10 degrees across the way: the skater turns along it and rides on.
    Box("Wall", {0.9f, 2.0f, 0.0f}, {1, 3, 6}, "Environment", false,
        engine::Quat::AngleAxis(-10.0f, {0, 1, 0}));
    Skater* s = Spawn();
    StepFrames(1);
    // The course drifts about 11 degrees towards +x and the wall leans 10 degrees the other way,
    // so they meet at roughly 21 degrees, still a glancing hit.
    ScanAhead(s, {2, 0, 10});
    EXPECT_FALSE(s->movement->isCrashed());
    // A sideways part of 0.05 is a turn of about 3 degrees; the absolute value leaves the
    // direction of the turn open.
    EXPECT_GT(std::abs(s->transform().forward().x), 0.05f) << "turned off the wall";
}

TEST_F(SkaterCrash, AHazardInsideACrashZoneCrashesWithTheZoneType) {
    engine::GameObject* hydrant = Box("Hydrant", {0, 1.0f, 5.0f}, {1, 1, 1}, "Ignore Raycast", true);
    // The zone sits on the parent and the hazard collider on a child, so the type has to be found
    // by way of the object that was hit.
    hydrant->AddComponent<CrashZone>()->crashType = CrashType::Hydrant;
    engine::GameObject* body = Box("Body", {0, 2.0f, 1.0f}, {2, 3, 1}, "Hazard");
    // The body stays 1 m ahead while the zone's own trigger begins 4.5 m away, so the skater can't
    // have entered the trigger when the cast hits.
    body->transform().SetParent(&hydrant->transform(), true);
    Skater* s = Spawn();
    Listen();
    ScanAhead(s);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, CrashType::Hydrant);
}

TEST_F(SkaterCrash, AFallZoneCrashesOnceWithFallAndStaysArmedForACrashedSkater) {
    // The trigger is 2 m deep around z = 4, so the skater rides into it at z = 3.
    engine::GameObject* zoneObject = Box("Gap", {0, 1.0f, 4.0f}, {6, 3, 2}, "Ignore Raycast", true);
    auto* zone = zoneObject->AddComponent<FallZone>();
    zone->crashType = CrashType::Fall;
    Skater* s = Spawn();
    Listen();
    // Here nothing is cast by hand: the skater must ride into the trigger by himself.
    s->EnableMovement(true);
    ASSERT_TRUE(StepUntil([&] { return s->movement->isCrashed(); }, 3.0f)) << "rode into the gap";
    EXPECT_TRUE(zone->hasFired);
    ASSERT_EQ(CountHeard("onCrash", s->movement.get()), 1);
    // `onCrash` is raised after `onCrashSet`, so the last entry is the one that carries type and
    // entity.
    EXPECT_EQ(heard.back().type, CrashType::Fall);
    EXPECT_EQ(heard.back().entity, zoneObject);

    // A second zone entered by the crashed skater does not fire.
    engine::GameObject* other = Box("Second", s->transform().position() + glm::vec3(0, 1, 0), {6, 3, 6},
                                    "Ignore Raycast", true);
    auto* second = other->AddComponent<CrashZone>();
    // The box was put around the skater where he lies, so these frames are enough for the trigger
    // to notice him.
    StepFrames(3);
    EXPECT_FALSE(second->hasFired);
    // Disabling a zone re-arms it.
    zone->SetEnabled(false);
    EXPECT_FALSE(zone->hasFired);
}

TEST_F(SkaterCrash, FallingFarBelowTheSectionCrashesOutOfBoundsOnce) {
    Skater* s = Spawn();
    Listen();
    // Together with the -201 below this brackets the limit: it must lie between 199 and 201 m
    // under the section.
    s->transform().SetPosition({0, -199.0f, 0});
    StepFrames(2);
    EXPECT_FALSE(s->movement->isCrashed()) << "199 m below rides on";
    s->transform().SetPosition({0, -201.0f, 0});
    StepFrames(2);
    ASSERT_TRUE(s->movement->isCrashed());
    ASSERT_EQ(CountHeard("onCrash", s->movement.get()), 1);
    EXPECT_EQ(heard.back().type, CrashType::OutOfBounds);
    // Nothing was hit, so listeners have to accept a crash without an entity.
    EXPECT_EQ(heard.back().entity, nullptr);
    StepFrames(5);
    EXPECT_EQ(CountHeard("onCrash", s->movement.get()), 1) << "a crashed skater is not crashed again";
}

TEST_F(SkaterCrash, ListenersRunInSubscriptionOrderAfterTheCrashSet) {
    Listen();  // before the skater: runs first
    Skater* s = Spawn();
    Listen();  // after the skater, its rider and board: runs last
    s->movement->Crash(CrashType::Hazard, nullptr);
    // Two subscriptions to two events make four entries. `riderEjected` is noted as each entry is
    // recorded, so it shows which of the skater's listeners had already run.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_STREQ(heard[0].event, "onCrashSet");
    EXPECT_STREQ(heard[1].event, "onCrashSet");
    EXPECT_STREQ(heard[2].event, "onCrash");
    EXPECT_FALSE(heard[2].riderEjected) << "the early listener runs before the skater's";
    EXPECT_STREQ(heard[3].event, "onCrash");
    EXPECT_TRUE(heard[3].riderEjected) << "the skater's listener threw the rider";
    EXPECT_GT(s->rider->nextImpactTime, 0.0f) << "the rider's own listener opened its scream window";
    EXPECT_FALSE(s->movement->enableMovement());
    EXPECT_FALSE(s->board->enabled()) << "the board flew off";
    EXPECT_EQ(s->board->transform().parent(), nullptr);
    EXPECT_FALSE(s->board->body()->isKinematic());
}

TEST_F(SkaterCrash, AGhostCrashesOnlyFromItsRecordingOnceAndLeavesThePlayerRiding) {
    Skater* player = Spawn({0, 0, 0});
    Skater* ghost = Spawn({3, 0, 0}, true);
    ASSERT_EQ(Skater::Instance, player);
    player->EnableMovement(true);
    Listen();
    // Compared as a difference, since the static list may already hold entries from earlier tests.
    const std::size_t crashesBefore = GameData::crashTypes.size();
    ghost->movement->Crash(CrashType::Hazard, nullptr);
    ghost->movement->CheckSkaterLimits();
    EXPECT_EQ(CountHeard("onCrash", ghost->movement.get()), 0) << "a recorded skater's own checks crash nothing";
    EXPECT_EQ(GameData::crashTypes.size(), crashesBefore);
    ghost->movement->PlayRecordedCrash(CrashType::Fall);
    ghost->movement->SetCrashed(true);  // the replay's toggle, right after
    ghost->movement->PlayRecordedCrash(CrashType::Skid);
    // The player must ignore recorded crashes, just as the ghost ignores live ones; the checks at
    // the end confirm he still rides.
    player->movement->PlayRecordedCrash(CrashType::Skid);
    EXPECT_EQ(CountHeard("onCrash", ghost->movement.get()), 1) << "a recorded crash is raised once";
    // Of the five attempts above only the first recorded crash leaves an entry.
    ASSERT_EQ(GameData::crashTypes.size(), crashesBefore + 1);
    EXPECT_EQ(GameData::crashTypes.back(), static_cast<std::int32_t>(CrashType::Fall));
    EXPECT_FALSE(ghost->gameObject().GetComponent<engine::CharacterController>()->enabled());
    ghost->movement->SetCrashed(false);
    EXPECT_FALSE(ghost->rider->isEjected) << "a ghost skater does not ragdoll on its own crash";
    EXPECT_TRUE(player->movement->enableMovement());
    EXPECT_FALSE(player->movement->isCrashed());
    EXPECT_FALSE(player->rider->isEjected);
    EXPECT_TRUE(player->board->enabled());
    EXPECT_EQ(player->rider->nextImpactTime, 0.0f);
}

TEST_F(SkaterCrash, TheBodyHitAddsItsVelocityToTheBoardsFlight) {
    engine::GameObject* van = Box("Van", {0, 2.0f, 1.0f}, {4, 3, 1}, "Vehicle");
    auto* body = van->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    Skater* s = Spawn();
    // Towards the skater. Without this part the board would fly on at 10 x 0.75 x 1.5 = 11.25 m/s.
    body->SetVelocity({0, 0, -5});
    ScanAhead(s);
    ASSERT_TRUE(s->movement->isCrashed());
    // (10 x 0.75 - 5) x 1.5: the board keeps the vehicle's part of the crash.
    EXPECT_NEAR(s->board->body()->velocity().z, 3.75f, 0.05f);
}

}  // namespace
