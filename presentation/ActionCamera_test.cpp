/*
 * Checks the action camera's choice of vantage, its cut rules, zoom, crash blend, zone pinning and
 * takeover of the follow camera's node. The fixture builds a target, a lens and a tuned camera,
 * whose Awake switches its object off. Tests therefore call its methods directly and step frames
 * only to advance time and let the physics world pick up new boxes. Expected positions follow from
 * the fixture's numbers, so changing a tuning value there shifts them.
 */
#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "presentation/ActionCamera.h"
#include "presentation/GameCamera.h"

namespace {

/// An action camera filming a target at (0, 1, 20), with its own camera; nothing else runs it.
class ActionCameraTest : public engine::testing::EngineTest {
protected:
    ActionCameraTest() {
        target = &engine::GameObject::Create("Spine")->transform();
        target->SetPosition({0, 1, 20});
        lens = engine::GameObject::Create("Lens")->AddComponent<engine::Camera>();
        action = engine::GameObject::Create("ActionCamera")->AddComponent<ActionCamera>();
        action->cameraTarget = target;
        action->myCamera = lens;
        // All layers block, so the test boxes need no layer of their own.
        action->obstructionMask = 0xffffffffu;
        action->shotZOffsetMin = 4;
        action->shotZOffsetMax = 12;
        action->minGroundHeight = 1.2f;
        // Both follow speeds keep their default of 0, so between cuts the camera stays where the
        // last cut put it.
        action->followOffset = {0, 1.5f, -4};
        action->minShotLength = 1;
        action->maxShotLength = 3;
        action->minTrackingDistance = 2;
        action->maxTrackingDistance = 40;
        // A linear curve makes the blend share equal to elapsed time over trackDuration, which the
        // crash test calculates with.
        action->trackCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    }
    // `at` is the centre, so each face lies half of `size` away from it.
    engine::GameObject* Box(glm::vec3 at, glm::vec3 size) {
        engine::GameObject* go = engine::GameObject::Create("Box");
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    /// Lets game time pass without the camera's own step (it is switched off).
    void Wait(float seconds) { StepFrames(static_cast<int>(seconds * 60.0f)); }

    engine::Transform* target = nullptr;
    engine::Camera* lens = nullptr;
    ActionCamera* action = nullptr;
};

TEST_F(ActionCameraTest, ACutStandsAheadOfTheRiderAndStartsWide) {
    StepFrames(1);
    // A value other than maxFov, so the check for 65 proves that the cut reset it.
    lens->fieldOfView = 40;
    action->FindNextPosition();
    const glm::vec3 at = action->transform().position();
    // The x is drawn at random, so only its bound of xOffsetRange can be checked.
    EXPECT_LE(std::abs(at.x), 3.0f);
    EXPECT_FLOAT_EQ(at.z, 32.0f) << "shotZOffsetMax ahead along the street";
    EXPECT_FLOAT_EQ(at.y, 4.5f) << "no ground below: 3.5 above the tracked point";
    EXPECT_FLOAT_EQ(lens->fieldOfView, 65.0f);
    EXPECT_FLOAT_EQ(action->lastTransitionTime, engine::Time::time());
    EXPECT_GT(glm::dot(action->transform().forward(), glm::normalize(target->position() - at)), 0.999f);

    // The top face lies at -0.5 + 0.5 = 0, so the vantage height equals minGroundHeight.
    Box({0, -0.5f, 20}, {200, 1, 200});
    StepFrames(1);
    action->FindNextPosition();
    EXPECT_NEAR(action->transform().position().y, 1.2f, 0.01f) << "minGroundHeight above the ground (ray precision)";
}

TEST_F(ActionCameraTest, ABlockedVantageFallsBackToAnImmediateFollowThatCountsAsACut) {
    Box({0, 1, 22}, {20, 10, 1});  // 1.5 m ahead of the rider: nearer than shotZOffsetMin
    StepFrames(1);
    action->FindNextPosition();
    // Target (0, 1, 20) plus followOffset (0, 1.5, -4).
    EXPECT_EQ(action->transform().position(), glm::vec3(0, 2.5f, 16));
    EXPECT_FLOAT_EQ(action->lastTransitionTime, engine::Time::time());
    EXPECT_FLOAT_EQ(lens->fieldOfView, 65.0f);
}

TEST_F(ActionCameraTest, AFartherObstacleBringsTheVantageBackInFrontOfIt) {
    // The near face is at z 28, at least 8 from the start point and so beyond shotZOffsetMin.
    // Stepping 3 back gives a z of about 25; the random x tilts the ray, hence the range below.
    Box({0, 1, 28.5f}, {20, 10, 1});
    StepFrames(1);
    action->FindNextPosition();
    const float z = action->transform().position().z;
    EXPECT_LT(z, 28.0f);
    EXPECT_GT(z, 24.0f);
}

TEST_F(ActionCameraTest, WhileCrashedOnlyABlockedViewCuts) {
    // The first vantage is roughly 12 to 13 units from the target, inside the tracking range of 2
    // to 40, so range plays no part in the next checks.
    action->FindNextPosition();
    const float first = action->lastTransitionTime;
    Wait(4);
    action->UpdatePosition(true);
    EXPECT_FLOAT_EQ(action->lastTransitionTime, first) << "past maxShotLength, but crashed";
    // The wall's near face is 1.75 in front of the target. It blocks the current view and is also
    // too near for a new vantage, so the cut lands on the follow position behind the rider.
    engine::GameObject* wall = Box(target->position() + glm::vec3(0, 0, 2), {20, 20, 0.5f});
    StepFrames(1);
    action->UpdatePosition(true);
    EXPECT_GT(action->lastTransitionTime, first) << "a blocked view cuts";
    engine::DestroyImmediate(wall);
    StepFrames(1);

    const float second = action->lastTransitionTime;
    // From the follow position the target is about 4.3 away, in range, and the shot is about 2
    // seconds old, so no rule applies yet.
    Wait(2);
    action->UpdatePosition(false);
    EXPECT_FLOAT_EQ(action->lastTransitionTime, second) << "in range and under maxShotLength";
    Wait(1.5f);
    action->UpdatePosition(false);
    EXPECT_GT(action->lastTransitionTime, second) << "past maxShotLength";

    const float third = action->lastTransitionTime;
    // Puts the target far past maxTrackingDistance of 40, while the shot is still fresh from the
    // cut above.
    target->SetPosition(target->position() + glm::vec3(0, 0, 100));
    Wait(0.5f);
    action->UpdatePosition(false);
    EXPECT_FLOAT_EQ(action->lastTransitionTime, third) << "out of range, but younger than minShotLength";
    // The shot is now about 1.5 seconds old, past the minimum of 1, so the range rule may cut.
    Wait(1);
    action->UpdatePosition(false);
    EXPECT_GT(action->lastTransitionTime, third);
}

TEST_F(ActionCameraTest, FieldOfViewFramesTheHeightAndStaysInItsLimits) {
    action->transform().SetPositionAndRotation(glm::vec3(0, 1, 20 - 2), engine::Quat::Identity);
    // A full zoom clock makes the curve return 1, so one call sets the wanted angle without
    // blending.
    action->fovLerpTime = action->curveLerpDuration;
    action->FOVUpdate();
    EXPECT_NEAR(lens->fieldOfView, 2 * std::atan(1.0f / 2.0f) * 57.29578f, 1e-3f);
    struct Case {
        glm::vec3 target;
        float fov;
    };
    // The camera stays at z 18 looking along +z: the first target is level with it, at depth 0,
    // and the second is 8 behind it.
    for (const Case& c : {Case{{3, 1, 18}, 65.0f}, Case{{0, 1, 10}, 35.0f}}) {
        target->SetPosition(c.target);
        action->FOVUpdate();
        EXPECT_FLOAT_EQ(lens->fieldOfView, c.fov) << "zero depth wants 180, behind wants a negative angle";
    }
}

TEST_F(ActionCameraTest, APedestrianCrashBlendsFromTheHeadToTheRiderOnce) {
    engine::Transform* head = &engine::GameObject::Create("Head")->transform();
    head->SetPosition({6, 1, 20});
    action->crashObject = head;
    StepFrames(1);
    // One call adds 1/60 second to a blend of 5 seconds, so x has moved 1/300 of the way from 6
    // toward 0.
    EXPECT_NEAR(action->GetCameraTargetPosition().x, 6.0f * (1 - (1 / 60.0f) / 5), 1e-3f) << "starts at the head";
    // Each call adds a frame's time even though no frame is stepped: 400 / 60 is about 6.7
    // seconds, more than the 5 needed.
    for (int i = 0; i < 400; ++i) (void)action->GetCameraTargetPosition();
    EXPECT_EQ(action->GetCameraTargetPosition(), target->position()) << "the clock is full";
    engine::Transform* other = &engine::GameObject::Create("Head2")->transform();
    other->SetPosition({-6, 1, 20});
    // Changing crashObject does not restart the clock, so the blend stays at its end.
    action->crashObject = other;
    EXPECT_EQ(action->GetCameraTargetPosition(), target->position()) << "a second crash starts on the rider";
}

TEST_F(ActionCameraTest, AZoneHoldsTheCameraUntilTheRiderLeavesIt) {
    engine::GameObject* zoneObject = engine::GameObject::Create("Zone");
    auto* zone = zoneObject->AddComponent<ActionCameraZone>();
    auto* otherZone = engine::GameObject::Create("Other")->AddComponent<ActionCameraZone>();
    engine::Transform* point = &engine::GameObject::Create("Point")->transform();
    point->SetPosition({5, 3, 25});
    action->SetActionPoint(point, zone);
    EXPECT_EQ(action->transform().position(), point->position());
    EXPECT_FLOAT_EQ(lens->fieldOfView, 65.0f);
    // Longer than maxShotLength, so an unpinned camera would cut here.
    Wait(5);
    action->UpdatePosition(false);
    EXPECT_EQ(action->transform().position(), point->position()) << "no cut and no follow while pinned";
    // Only the zone that holds the pin can release it.
    action->ExitActionZone(otherZone);
    EXPECT_EQ(action->currentZone.get(), zone);
    action->ExitActionZone(zone);
    // Pinning did not restart the shot's age, so the first free update finds it past the maximum
    // and cuts.
    action->UpdatePosition(false);
    EXPECT_NE(action->transform().position(), point->position()) << "an old shot is cut once released";
}

TEST_F(ActionCameraTest, ActivationTakesTheFollowCamerasNodeWhereItIs) {
    engine::GameObject* rig = engine::GameObject::Create("GameCamera");
    engine::Transform* parent = &rig->transform();
    for (const char* name : {"Float", "Offset", "Camera"}) {
        engine::GameObject* node = engine::GameObject::Create(name);
        node->transform().SetParent(parent, false);
        parent = &node->transform();
    }
    auto* followLens = parent->gameObject().AddComponent<engine::Camera>();
    rig->AddComponent<GameCamera>();
    // A pose away from the origin, so a local position near zero shows that the action camera
    // moved to the node before adopting it.
    parent->SetPositionAndRotation({1, 2, 3}, engine::Quat::Euler(0, 30, 0));
    action->Activate();
    EXPECT_TRUE(action->isActive());
    EXPECT_EQ(parent->parent(), &action->transform());
    EXPECT_LT(glm::length(parent->localPosition()), 1e-5f) << "its world pose kept";
    // The fixture's lens was set before, so this also shows that Activate replaces it.
    EXPECT_EQ(action->myCamera.get(), followLens);
    action->Deactivate();
    EXPECT_FALSE(action->isActive());
}

}  // namespace
