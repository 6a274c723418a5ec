// The helicopter booster's ride, force zones and force affectors, and drag-to-rotate.

#include <cmath>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/PhysicsRaycaster.h"
#include "ui/BriskoTouchInputModule.h"
#include "engine/input/InputTestSupport.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "skater/DistanceBooster.h"
#include "skater/ForceAffector.h"
#include "skater/ForceZone.h"
#include "skater/Pivot.h"
#include "skater/SkateMovementData.h"
#include "skater/SkaterTestSupport.h"

namespace {

// A grounded skater from the template and a helicopter with short ride times. The ride is started
// by calling the trigger handler directly, so the tests do not depend on the skater reaching a
// helicopter 6 m up.
class Boosters : public skatertest::SkaterFixture {
protected:
    Boosters() {
        skater = Spawn();
        engine::GameObject* heli = engine::GameObject::Create("Helicopter");
        // Inactive while it is put together, so the booster first becomes active with its attach
        // point and both times already set.
        heli->SetActive(false);
        heli->transform().SetPosition({0, 6, 10});
        engine::GameObject* hang = engine::GameObject::Create("AttachPoint", &heli->transform());
        hang->transform().SetLocalPosition({0, -1, 0});
        booster = heli->AddComponent<DistanceBooster>();
        booster->attachPoint = &hang->transform();
        booster->attachTime = 0.5f;
        booster->travelTime = 1.0f;
        heli->SetActive(true);
        // The fixture keeps a share of the config it gives the controller, so a test can compare
        // the drop speed with the very maxOverSpeed in use.
        movementData = std::make_shared<SkateMovementData>();
        skater->movement->SetConfig(movementData);
    }
    // Hands the booster the collider on the skater's root, as a trigger contact would. The call
    // goes through the Component base, where the handler is declared.
    void Touch() {
        static_cast<engine::Component*>(booster)->OnTriggerEnter(
            *skater->gameObject().GetComponent<engine::Collider>());
    }
    Skater* skater = nullptr;
    DistanceBooster* booster = nullptr;
    std::shared_ptr<SkateMovementData> movementData;
};

TEST_F(Boosters, ARideHangsTheSkaterFliesHimAndDropsHimAtTopSpeedOnce) {
    int starts = 0, ends = 0;
    DistanceBooster::NotifyHeliGrabStart = [&](Skater&) { ++starts; };
    DistanceBooster::NotifyHeliGrabEnd = [&](Skater&) { ++ends; };
    Touch();
    EXPECT_EQ(booster->attachedSkater.get(), skater);
    EXPECT_EQ(skater->transform().parent(), booster->attachPoint.get());
    EXPECT_EQ(starts, 1);
    // A positive travelTimeRemaining marks the change from grab to flight. StepUntil counts 60
    // frames to a second, so the limit is 60 frames for a grab of 0.5 s, about 30 frames.
    ASSERT_TRUE(StepUntil([&] { return booster->travelTimeRemaining > 0.0f; }, 1.0f)) << "the grab ends";
    // Read only after the grab, so the climb checked below belongs to the flight alone.
    const float startY = booster->transform().position().y;
    ASSERT_TRUE(StepUntil([&] { return !booster->attachedSkater; }, 1.5f)) << "the flight ends";
    EXPECT_GT(booster->transform().position().y, startY) << "climbs towards its altitude";
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(skater->transform().parent(), nullptr);
    // The section's forward is +z, so the whole speed lies on z. StepUntil tests its condition
    // before each step, so this reads the velocity from the very frame of the drop, before further
    // riding can change it.
    EXPECT_NEAR(glm::distance(skater->movement->velocity,
                              glm::vec3(0, 0, movementData->boardSettings.maxOverSpeed)), 0.0f, 1e-3f);
    Touch();
    EXPECT_FALSE(booster->attachedSkater) << "one ride per activation";
    // Both hooks are static and refer to counters that live only as long as this test body.
    DistanceBooster::NotifyHeliGrabStart = nullptr;
    DistanceBooster::NotifyHeliGrabEnd = nullptr;
}

TEST_F(Boosters, ACrashedSkaterPassesAndSwitchingOffMidFlightDropsTheSkaterAndResetsThePose) {
    skater->movement->Crash(SkateController::CrashType::Hazard, nullptr);
    Touch();
    EXPECT_FALSE(booster->attachedSkater);
    // The refused touch must not use up the activation's one ride, because the revived skater
    // takes it below without the helicopter being switched off in between.
    EXPECT_FALSE(booster->hasRun);

    skater->Revive(nullptr);
    StepFrames(2);
    Touch();
    ASSERT_TRUE(StepUntil([&] { return booster->travelTimeRemaining > 0.0f; }, 1.0f));
    // Ten frames of flight move the helicopter off its starting pose, so the reset checked below
    // has something to undo.
    StepFrames(10);
    // No frame is stepped between this reading and the comparison, so the velocities can be
    // compared exactly, and the drop must happen inside SetActive itself.
    const glm::vec3 velocity = skater->movement->velocity;
    booster->gameObject().SetActive(false);
    EXPECT_EQ(skater->transform().parent(), nullptr);
    EXPECT_EQ(skater->movement->velocity, velocity) << "no speed given";
    EXPECT_EQ(booster->transform().localPosition(), glm::vec3(0, 6, 10));
    booster->gameObject().SetActive(true);
    Touch();
    EXPECT_TRUE(booster->attachedSkater) << "switched on again, it rides again";
}

class Forces : public engine::testing::EngineTest {};

// Membership is tested by calling the trigger handlers directly; frames are stepped only to let
// the force act.
TEST_F(Forces, AZoneListsOnlyBodiesWhoseColliderSitsOnTheirOwnObject) {
    engine::GameObject* zoneObject = engine::GameObject::Create("Zone");
    auto* zone = zoneObject->AddComponent<ForceZone>();
    zone->force = {0, 0, 10};
    // A quarter turn about y carries the local force (0, 0, 10) to world (10, 0, 0), which is why
    // the push is checked on x.
    zoneObject->transform().SetRotation(engine::Quat::Euler(0, 90, 0));

    engine::GameObject* crate = engine::GameObject::Create("Crate");
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    crateBody->SetUseGravity(false);
    auto* crateCollider = crate->AddComponent<engine::SphereCollider>();
    engine::GameObject* cart = engine::GameObject::Create("Cart");
    cart->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    // The wheel's collider sits on a child while the body is on the cart, so the zone must leave
    // it out.
    auto* wheel = engine::GameObject::Create("Wheel", &cart->transform())->AddComponent<engine::SphereCollider>();
    StepFrames(1);

    auto& c = static_cast<engine::Component&>(*zone);
    c.OnTriggerEnter(*crateCollider);
    // Entering twice still gives one entry, and the single exit below removes it: the zone does
    // not count contacts.
    c.OnTriggerEnter(*crateCollider);
    c.OnTriggerEnter(*wheel);
    ASSERT_EQ(zone->entities.size(), 1u);
    StepFrames(30);
    EXPECT_GT(crateBody->velocity().x, 0.5f) << "pushed along the zone's turned force";
    c.OnTriggerExit(*crateCollider);
    EXPECT_TRUE(zone->entities.empty());
}

// VelocityChange ignores mass, so each shot adds 1 to the z velocity: two calls give 1 for a
// one-shot affector and 2 otherwise. The body starts kinematic, and ApplyForce has to release it
// before it can move.
TEST_F(Forces, AnAffectorFiresOncePerActivationUnlessItIsNotOneShot) {
    for (bool oneShot : {true, false}) {
        engine::GameObject* prop = engine::GameObject::Create("Prop");
        auto* body = prop->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        prop->AddComponent<engine::SphereCollider>();
        auto* affector = prop->AddComponent<ForceAffector>();
        affector->force = {0, 0, 1};
        affector->mode = engine::ForceMode::VelocityChange;
        affector->isOneShot = oneShot;
        affector->ApplyForce();
        affector->ApplyForce();
        EXPECT_FALSE(body->isKinematic());
        StepFrames(2);
        EXPECT_NEAR(body->velocity().z, oneShot ? 1.0f : 2.0f, 1e-3f) << oneShot;
        // Switching off rearms the affector, and also takes this prop away from the origin, where
        // the next pass creates its own.
        prop->SetActive(false);
        EXPECT_FALSE(affector->hasFired);
    }
}

// A shown object straight ahead of the camera, turned by the pointer through the event system.
class Turntable : public engine::testing::InputTest {
protected:
    Turntable() {
        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->transform().SetPosition({0, 0, -10});
        eye->AddComponent<engine::Camera>();
        eye->AddComponent<engine::PhysicsRaycaster>();
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<BriskoTouchInputModule>();  // a mouse drag is a finger
        shown = engine::GameObject::Create("Shown");
        // The raycaster finds objects by their colliders, so without this box the pointer would
        // never reach the pivot.
        shown->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 4});
        pivot = shown->AddComponent<Pivot>();
    }
    // Heading in degrees from -180 to 180: 0 facing +z, 90 facing +x.
    [[nodiscard]] float Yaw() const {
        const glm::vec3 forward = shown->transform().forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }
    engine::GameObject* shown = nullptr;
    Pivot* pivot = nullptr;
};

TEST_F(Turntable, ADragTurnsAboutTheVerticalAxisAndEasesOutAfterTheRelease) {
    // The middle of the 1280 x 720 screen, then 40 pixels right each frame.
    Play("frame 2 mouse move 640 360\nframe 3 mouse down 0\nframe 4 mouse move 680 360\nframe 5 mouse move 720 360\n"
         "frame 6 mouse move 760 360\nframe 7 mouse move 800 360\nframe 8 mouse up 0\n");
    // Takes the short way round, so a turn across the half circle, say from 170 to -170, counts as
    // 20 and not -340.
    const auto turnedSince = [&](float from) { return engine::Mathf::DeltaAngle(from, Yaw()); };
    StepTo(8);
    const float atRelease = Yaw();
    EXPECT_LT(atRelease, -3.0f) << "dragging right turns it to the left, as the engine's axes go";
    EXPECT_EQ(pivot->dir.y, -1.0f);
    EXPECT_NEAR(shown->transform().up().y, 1.0f, 1e-5f) << "about the vertical axis only";
    StepTo(40);
    EXPECT_LT(turnedSince(atRelease), -5.0f) << "the fling carries on after the release";
    StepTo(240);
    const float settled = Yaw();
    // Sixty more frames may add at most half a degree, which tells a finished fling from a slow
    // one.
    StepTo(300);
    EXPECT_NEAR(turnedSince(settled), 0.0f, 0.5f) << "and dies out";
    EXPECT_FALSE(pivot->dragging);
}

TEST_F(Turntable, AQuickTapPausesTheAutomaticTurningAndALongPressResumesIt) {
    pivot->autoSpeed = {1.0f, 0.0f};
    // The first press lasts one frame and the second twelve, so the limit between tap and long
    // press must fall between them.
    Play("frame 2 mouse move 640 360\nframe 20 mouse down 0\nframe 21 mouse up 0\n"
         "frame 40 mouse down 0\nframe 52 mouse up 0\n");
    StepTo(20);
    EXPECT_GT(std::fabs(Yaw()), 10.0f) << "it turns on its own, a degree a frame";
    StepTo(22);
    EXPECT_TRUE(pivot->paused);
    const float paused = Yaw();
    StepTo(39);
    EXPECT_FLOAT_EQ(Yaw(), paused);
    StepTo(60);
    EXPECT_FALSE(pivot->paused);
    // The long press ends at frame 52, leaving about eight frames, or eight degrees, of turning by
    // frame 60, above the bound of 5.
    EXPECT_GT(std::fabs(Yaw() - paused), 5.0f);
}

}  // namespace
