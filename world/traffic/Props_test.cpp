// Street props: trigger zones, rigid props tipping over and their shadows, destructibles, and the
// curve helpers (path walkers, pinned objects).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "world/traffic/Destructible.h"
#include "world/traffic/IDestructiblePart.h"
#include "world/traffic/MeshShadow.h"
#include "world/traffic/PathWalker.h"
#include "world/traffic/SectionRigidBody.h"
#include "world/traffic/SplineObject.h"
#include "world/traffic/SplineObjectSpacer.h"
#include "world/traffic/TrafficTestSupport.h"
#include "world/traffic/TriggerEnable.h"
#include "world/traffic/TriggerZone.h"

namespace {

using traffictest::TrafficWorld;

/// A part that records the blasts it receives.
class PartProbe : public engine::Cloneable<PartProbe>, public IDestructiblePart {
public:
    void Destruct(glm::vec3 force) override { forces.push_back(force); }
    std::vector<glm::vec3> forces;
};

// A car with two colliders drives through the zone. The collider count goes 0, 1, 2, 1, 0, but the
// events follow the car as a whole: one pair at the first contact and one pair when the last
// collider has left.
TEST_F(TrafficWorld, ATriggerZoneCountsEntitiesNotColliders) {
    engine::GameObject* zoneGo = Box("Zone", {0, 0, 0}, {2, 2, 2}, "Default", false, true);
    auto* zone = zoneGo->AddComponent<TriggerZone>();
    zone->detectionLayer = engine::LayerMask::GetMask({"Vehicle"});
    std::vector<std::string> events;
    zone->onOccupied->Add([&] { events.push_back("occupied"); });
    zone->onVacant->Add([&] { events.push_back("vacant"); });
    zone->onEnter->Add([&](engine::GameObject*) { events.push_back("enter"); });
    zone->onExit->Add([&](engine::GameObject*) { events.push_back("exit"); });

    // One body with two colliders, 1 m apart along z, driving through the zone.
    engine::GameObject* car = Box("Car", {0, 0, -4}, {0.5f, 0.5f, 0.5f}, "Vehicle", true);
    // Parented to the car and given no body of its own, so its contacts are counted under `car`.
    Box("Rear", {0, 0, -5}, {0.5f, 0.5f, 0.5f}, "Vehicle", false, false, &car->transform());
    car->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 3});
    // A body on another layer passes unseen.
    Box("Other", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, "Default", true);

    // The frame limit ends the loop even if the count never gets to 2; the expectation below then
    // reports it.
    for (int i = 0; i < 120 && zone->CountOf(car) < 2; ++i) StepFrames(1);
    EXPECT_EQ(zone->CountOf(car), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"occupied", "enter"}));
    for (int i = 0; i < 200 && zone->CountOf(car) == 2; ++i) StepFrames(1);
    EXPECT_EQ(zone->CountOf(car), 1) << "the front collider left first";
    EXPECT_EQ(events.size(), 2u);
    StepFrames(120);
    // The order matters too: `occupied` comes before `enter`, and `exit` before `vacant`.
    EXPECT_EQ(events, (std::vector<std::string>{"occupied", "enter", "exit", "vacant"}));
    EXPECT_FALSE(zone->isOccupied());
}

TEST_F(TrafficWorld, ARigidPropTipsOverOnceBelowTheTipPointAndItsShadowHides) {
    Box("Street", {0, -0.5f, 0}, {20, 1, 20}, "Ground", false);
    engine::GameObject* prop = Box("Bin", {0, 2, 0}, {0.6f, 1, 0.6f}, "Default", true);
    auto* rb = prop->GetComponent<engine::Rigidbody>();
    // Added before the body gets its velocity, while the prop still stands at y = 2, the height
    // expected again after the reuse.
    auto* rigid = prop->AddComponent<SectionRigidBody>();
    int tips = 0;
    rigid->OnTipOver->Add([&] { ++tips; });
    engine::GameObject* shadowGo = engine::GameObject::Create("Shadow", &prop->transform());
    auto* renderer = shadowGo->AddComponent<engine::MeshRenderer>();
    shadowGo->AddComponent<MeshShadow>();

    rb->SetVelocity({0, -6, 0});
    for (int i = 0; i < 30 && !rigid->hasCollided; ++i) StepFrames(1);
    ASSERT_TRUE(rigid->hasCollided) << "with no game manager the street counts as a collision";
    // A kinematic body ends the rest check, so `hasCollided` is not re-armed. The tip check looks
    // only at the up axis and keeps running.
    rb->SetIsKinematic(true);  // hold the tilt by hand from here
    // Turning by acos(dot) about x makes the dot product of the new and the starting up axis equal
    // `dot`. For example, 0.91 is about 24.5 degrees and 0.89 about 27.1, either side of the 0.9
    // limit. The frames stepped afterwards let the tip check see the pose.
    const auto tilt = [&](float dot) {
        prop->transform().SetRotation(engine::Quat::AngleAxis(glm::degrees(std::acos(dot)), {1, 0, 0}));
        StepFrames(2);
    };
    tilt(0.91f);
    EXPECT_EQ(tips, 0);
    EXPECT_TRUE(renderer->enabled());
    tilt(0.89f);
    // Leaning further raises nothing more, because the tip check returned after its first event.
    tilt(0.5f);
    EXPECT_EQ(tips, 1);
    EXPECT_TRUE(rigid->hasTippedOver);
    EXPECT_FALSE(renderer->enabled());

    // Reuse: the prop returns to its pose, re-arms, and the shadow shows again.
    prop->SetActive(false);
    // Disabling restored the pose; enabling clears both flags.
    prop->SetActive(true);
    EXPECT_FALSE(rigid->hasCollided || rigid->hasTippedOver);
    EXPECT_NEAR(prop->transform().position().y, 2.0f, 1e-4f);
    EXPECT_TRUE(renderer->enabled());
}

TEST_F(TrafficWorld, DestructiblesBurstByTheContactRules) {
    // One row per kind of hitter: its layer, whether the crate is `solid`, whether the hitter has
    // a rigid body, and the result. For the vehicle, velocity (0, 0, 3) plus one unit up, times
    // 1.5, gives (0, 1.5, 4.5). The pedestrian has no body and bursts the crate with a zero force,
    // which still counts as one blast.
    struct Case {
        const char* layer;
        bool solid;
        bool body;
        bool destroyed;
        glm::vec3 force;
    };
    // No skater runs: the rider's velocity is zero, so rider forces are (0, 1, 0) × 1.5.
    const Case cases[] = {
        {"Skater", false, true, true, {0, 1.5f, 0}},
        {"Skater", true, true, false, {}},
        {"PowerupShield", true, true, true, {0, 1.5f, 0}},
        {"Pedestrian", false, false, true, {0, 0, 0}},
        {"Vehicle", false, true, true, {0, 1.5f + 0.0f, 3.0f * 1.5f}},
        {"Default", false, true, false, {}},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Each row gets its own place 10 units along x, so hitters left from earlier rows stay
        // clear of the new crate.
        x += 10;
        engine::GameObject* crate = Box("Crate", {x, 0, 0}, {1, 1, 1}, "Destructible", false, true);
        auto* d = crate->AddComponent<Destructible>();
        d->solid = c.solid;
        auto* part = engine::GameObject::Create("Part", &crate->transform())->AddComponent<PartProbe>();
        engine::GameObject* hitter = Box("Hitter", {x, 0, -3}, {0.4f, 0.4f, 0.4f}, c.layer, c.body);
        // With a kinematic body on the crate, the row whose hitter has none still has a rigid body
        // in the contact pair.
        crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        if (c.body) {
            hitter->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 3});
        } else {
            // One step with the hitter outside first, so that the move afterwards is seen as an
            // entry.
            StepFrames(1);
            hitter->transform().SetPosition({x, 0, 0});  // a collider without a body, moved in
        }
        StepFrames(90);
        SCOPED_TRACE(std::string(c.layer) + (c.solid ? " solid" : ""));
        EXPECT_EQ(d->destroyed(), c.destroyed);
        if (!c.destroyed) continue;
        // Guards the reads of `forces[0]` and catches a crate that bursts twice. Continuing,
        // rather than asserting, lets the remaining rows run.
        if (part->forces.size() != 1u) {
            ADD_FAILURE() << part->forces.size() << " blasts";
            continue;
        }
        EXPECT_NEAR(part->forces[0].x, c.force.x, 1e-3f);
        EXPECT_NEAR(part->forces[0].y, c.force.y, 1e-3f);
        // The z part carries the hitter's simulated speed, so its tolerance is wider than that of
        // the other two.
        EXPECT_NEAR(part->forces[0].z, c.force.z, 0.1f);
    }
}

TEST_F(TrafficWorld, ATriggerEnableFiresOnceUntilItsObjectIsReenabled) {
    // The two runs share one world, so their gates stand 20 units apart.
    for (bool reset : {true, false}) {
        engine::GameObject* gate = Box("Gate", {reset ? 0.0f : 20.0f, 0, 0}, {2, 2, 2}, "Default", false, true);
        engine::GameObject* lamp = engine::GameObject::Create("Lamp");
        lamp->SetActive(false);
        // Off while the component is added and filled in, so its first enable already sees the
        // settings and the lamp.
        gate->SetActive(false);
        auto* t = gate->AddComponent<TriggerEnable>();
        t->resetOnEnable = reset;
        t->objectsToEnable.emplace_back(lamp);
        gate->SetActive(true);
        engine::GameObject* rider = Box("Rider", {reset ? 0.0f : 20.0f, 0, -3}, {0.4f, 0.4f, 0.4f}, "Rider", true);
        rider->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 6});
        StepFrames(30);
        EXPECT_TRUE(t->triggered);
        EXPECT_TRUE(lamp->activeSelf());
        gate->SetActive(false);
        gate->SetActive(true);
        // With `resetOnEnable` the trigger is armed again and the lamp is off; without it both
        // stay as the rider left them.
        EXPECT_EQ(t->triggered, !reset);
        EXPECT_EQ(lamp->activeSelf(), !reset);
    }
}

TEST_F(TrafficWorld, ALoopingWalkerRunsItsCurveAndStartsAgainFromZero) {
    engine::Spline* line = Line("Path", {0, 0, 0}, 10.0f);
    engine::GameObject* go = engine::GameObject::Create("Walker");
    auto* walker = go->AddComponent<PathWalker>();
    walker->speed = 2.0f;
    walker->SetPath(line);
    StepFrames(1, 1.0 / 30.0);  // the first step initialises at distance 0 and moves on
    float last = walker->pathDistance;
    int steps = 1;
    // Ends at the step where the distance falls below the previous one, which is the jump back to
    // zero. Each step adds 2/30, about 0.067, so 10 units take about 150 steps; the limit of 400
    // stops a walker that never loops.
    while (walker->pathDistance >= last && steps < 400) {
        last = walker->pathDistance;
        StepFrames(1, 1.0 / 30.0);
        ++steps;
    }
    // 5 s of 1/30 s steps reach 10 m; the step that reaches the end jumps back to 0.
    EXPECT_NEAR(static_cast<float>(steps) / 30.0f, 5.0f, 2.0f / 30.0f);
    EXPECT_EQ(walker->pathDistance, 0.0f);
    StepFrames(1, 1.0 / 30.0);
    // Exactly one step's worth, so nothing left over from the previous lap is carried into the new
    // one.
    EXPECT_NEAR(walker->pathDistance, 2.0f / 30.0f, 1e-4f);

    // A prop it belongs to tips over: it stops; re-enabled, it plays from its start pose.
    walker->Stop();
    const float stopped = walker->pathDistance;
    StepFrames(5, 1.0 / 30.0);
    EXPECT_EQ(walker->pathDistance, stopped);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(walker->isPlaying);
    EXPECT_NEAR(go->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(TrafficWorld, APinnedObjectSitsAtItsParameterAndMovesOnlyWhenASettingChanges) {
    engine::Spline* line = Line("Path", {0, 0, 0}, 8.0f);
    engine::GameObject* go = engine::GameObject::Create("Node");
    auto* pin = go->AddComponent<SplineObject>();
    pin->path = line;
    pin->offsetType = SplineObject::OffsetType::Normal;
    pin->offset = 0.25f;
    pin->inverse = true;
    // `inverse` measures from the far end: 1 - 0.25 = 0.75, which on a line of length 8 is z = 6.
    EXPECT_FLOAT_EQ(pin->GetTF(), 0.75f);
    StepFrames(1);
    EXPECT_NEAR(go->transform().position().z, 6.0f, 1e-4f);
    // Moved by hand to show that the pin does not pull the object back while its settings are the
    // same.
    go->transform().SetPosition({5, 5, 5});
    StepFrames(1);
    EXPECT_EQ(go->transform().position(), glm::vec3(5, 5, 5)) << "unchanged settings: no re-placing";
    pin->offsetType = SplineObject::OffsetType::Distance;
    // Two units from the far end is 8 - 2 = 6, the same spot as before, but now reached because
    // the settings changed.
    pin->offset = 2.0f;
    StepFrames(1);
    EXPECT_NEAR(go->transform().position().z, 6.0f, 1e-4f);
    EXPECT_NEAR(pin->GetTF(), 0.75f, 1e-4f);
}

TEST_F(TrafficWorld, ALayoutSpacerSwitchesItselfOffInTheGameAndNamesAnUnknownOffsetType) {
    engine::Spline* line = Line("Path", {0, 0, 0}, 8.0f);
    engine::GameObject* go = engine::GameObject::Create("Spacer");
    // Kept inactive until the fields are set, since the enable is what switches the spacer off.
    go->SetActive(false);
    auto* spacer = go->AddComponent<SplineObjectSpacer>();
    spacer->spline = line;
    spacer->offset = 0.5f;
    spacer->length = 2.0f;
    go->SetActive(true);
    EXPECT_FALSE(spacer->enabled());
    EXPECT_FALSE(line->watchTransform);
    // The offset is still a fraction of the line here: 0.5 of 8 is 4. Under `Distance`, the length
    // of 2 comes back unchanged.
    EXPECT_FLOAT_EQ(spacer->GetOffsetDistance(), 4.0f);
    spacer->offsetType = SplineObjectSpacer::OffsetType::Distance;
    EXPECT_FLOAT_EQ(spacer->GetLengthDistance(), 2.0f);
    spacer->offsetType = static_cast<SplineObjectSpacer::OffsetType>(3);
    // Caught by hand because the message is checked as well as the exception type.
    try {
        (void)spacer->GetLengthDistance();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown offset type 3");
    }
}

}  // namespace
