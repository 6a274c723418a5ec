/*
 * Checks the follow camera rig against a node chain built by hand, driving it in two ways. Follow
 * behaviour is tested by calling StepFollow with a chosen subject and time step, while the intro
 * and the timed clearing of the target offset run over whole engine frames. The fixture sets
 * manualUpdate, so that those frames are not meant to add follow steps of their own. Unless a test
 * sets its own tuning, the expected numbers come from the defaults in the class.
 */
#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/math/Quat.h"
#include "engine/render/Screen.h"
#include "presentation/GameCamera.h"

namespace {

/// A rig as the level holds it, with a target 10 m ahead; stepped by hand.
class GameCameraTest : public engine::testing::EngineTest {
protected:
    GameCameraTest() {
        // The event is static and outlives a fixture. Replacing it drops handlers from earlier
        // tests, whose captured pointer would refer to a destroyed object.
        GameCamera::onShotBStart = {};
        shotBHandler = GameCamera::onShotBStart.Add([this] { ++shotBStarts; });
        engine::GameObject* root = engine::GameObject::Create("GameCamera");
        engine::Transform* parent = &root->transform();
        // Each node becomes the parent of the next, giving the path Float/Offset/Camera/Pivot that
        // the rig looks up.
        for (const char* name : {"Float", "Offset", "Camera", "Pivot"}) {
            engine::GameObject* node = engine::GameObject::Create(name);
            node->transform().SetParent(parent, false);
            parent = &node->transform();
        }
        // After the loop the variable points at Pivot, so its parent is the Camera node.
        parent->parent()->gameObject().AddComponent<engine::Camera>()->SetAspect(16.0f / 9.0f);
        for (const char* name : {"ShotA", "ShotB"}) {
            shots.push_back(&engine::GameObject::Create(name)->transform());
        }
        shots[0]->SetPositionAndRotation({1, 1, 12}, engine::Quat::Euler(0, 180, 0));
        shots[1]->SetPositionAndRotation({-2, 3, 2}, engine::Quat::Euler(10, 20, 0));
        target = &engine::GameObject::Create("Target")->transform();
        target->SetParent(&engine::GameObject::Create("Skater")->transform(), false);
        target->parent()->SetPosition({0, 0, 10});
        // The rig finds its nodes at creation, so the whole chain and the render camera must exist
        // before this line. The shots and the target are plain links and can follow; the target is
        // set directly because Init is not called here.
        camera = root->AddComponent<GameCamera>();
        camera->introShotAXForm = shots[0];
        camera->introShotBXForm = shots[1];
        camera->cameraTarget = target;
        camera->manualUpdate = true;
    }
    void Step(const FollowSubject& s, float dt = 1.0f / 60.0f) { camera->StepFollow(s, dt, dt); }

    GameCamera* camera = nullptr;
    engine::Transform* target = nullptr;
    std::vector<engine::Transform*> shots;
    int shotBStarts = 0;
    int shotBHandler = 0;
};

TEST_F(GameCameraTest, FindsItsNodesAndStartsSwitchedOff) {
    EXPECT_EQ(GameCamera::Instance, camera);
    EXPECT_FALSE(camera->gameObject().activeSelf());
    ASSERT_TRUE(camera->gameCamera);
    EXPECT_EQ(camera->streakPivot->parent(), camera->gameCameraXform.get());
}

TEST_F(GameCameraTest, SpeedFactorIsRateLimitedAndDrivesFieldOfViewAndOffsets) {
    FollowSubject fast{.speedFactor = 1.0f};
    Step(fast, 0.25f);
    EXPECT_FLOAT_EQ(camera->speedFactor, 0.25f) << "at most speedShiftSpeed x dt per step";
    // The default curve is linear, so f equals speedFactor: 60 + 0.25 x (80 - 60) = 65 degrees.
    EXPECT_FLOAT_EQ(camera->gameCamera->fieldOfView, 65.0f);
    for (int i = 0; i < 3; ++i) Step(fast, 0.25f);
    EXPECT_FLOAT_EQ(camera->speedFactor, 1.0f) << "a whole second to cross the range";
    EXPECT_FLOAT_EQ(camera->targetFOV, 80.0f);
    EXPECT_EQ(camera->offsetXForm->localPosition(), glm::vec3(0.5f, 1.0f, 4.0f)) << "pulled in at full speed";
    camera->cameraTargetOffset = {0, 2, 0};
    Step(fast);
    // Height is the tuned 0.5 plus the manual 2, and the sideways 2 is targetXOffset.
    EXPECT_EQ(target->localPosition(), glm::vec3(2.0f, 2.5f, 0.0f));
    // One second at a rate of 1 per second is just enough to fall from 1 to 0, where the offset
    // takes minYOffset and maxZDistance.
    Step(FollowSubject{.speedFactor = 0.0f}, 1.0f);
    EXPECT_EQ(camera->offsetXForm->localPosition(), glm::vec3(0.5f, 1.5f, 6.0f));
}

TEST_F(GameCameraTest, PanSmoothingIsHardAtTheCentreAndSoftAtTheEdge) {
    camera->groundPanSmoothingMin = {0.01f, 0.01f};
    camera->groundPanSmoothingMax = {5.0f, 5.0f};
    // Without the sideways offset the rig has exactly the skater's 3 m in x to cover.
    camera->targetXOffset = 0.0f;
    auto movedX = [&](glm::vec3 cameraAt, bool lookAtTarget) {
        // The rig is reset before the camera node is placed, because moving the parent afterwards
        // would carry the camera along. The pan velocity is cleared so that the first measurement
        // does not push the second.
        camera->transform().SetPositionAndRotation(glm::vec3(0.0f), engine::Quat::Identity);
        camera->panVelocityX = 0.0f;
        target->parent()->SetPosition({3, 0, 10});
        camera->gameCameraXform->SetPosition(cameraAt);
        if (lookAtTarget)
            camera->gameCameraXform->LookAt(target->position());
        else
            camera->gameCameraXform->SetRotation(engine::Quat::Identity);
        Step(FollowSubject{});
        return camera->transform().position().x;
    };
    const float fromCentre = movedX({3, 0.5f, 0}, true);  // the target at the view's centre
    // From x = -3 the target is 6 m to the right and 10 m ahead. At 60 degrees vertical and 16:9
    // the half width there is about 10.3 m, so it sits near 58% of the way to the edge. Smoothing
    // is then far slower than 0.01 s, and one step covers little of the 3 m.
    const float fromEdge = movedX({-3, 0.5f, 0}, false);  // well off to the right
    EXPECT_GT(fromCentre, 2.0f);
    EXPECT_LT(fromEdge, 0.5f);
}

TEST_F(GameCameraTest, RollsAgainstTheLeanOnlyOnTheGround) {
    struct Case {
        FollowSubject subject;
        float lean;
    };
    // The roll is minus leanTilt times the lean factor, so 3 degrees x -0.5 gives +1.5. Grinding
    // or being in the air gives a level camera whatever the factor is.
    const Case cases[] = {
        {{.grounded = true, .leanFactor = 1.0f}, -3.0f},
        {{.grounded = true, .leanFactor = -0.5f}, 1.5f},
        {{.grounded = true, .grinding = true, .leanFactor = 1.0f}, 0.0f},
        {{.grounded = false, .leanFactor = 1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        // Starts every case from a roll of -2.1, so the two zero results show a return to level
        // and not just an untouched field.
        Step(FollowSubject{.grounded = true, .leanFactor = 0.7f});
        Step(c.subject);
        EXPECT_FLOAT_EQ(camera->lean, c.lean) << "leanSmooth 1 snaps in one step";
    }
}

TEST_F(GameCameraTest, TheRigTurnsTowardTheTravelAndTheCameraLooksAtTheTarget) {
    Step(FollowSubject{.velocity = {10, 0, 0}}, 1.0f);
    EXPECT_NEAR(camera->transform().forward().x, 1.0f, 1e-4f);
    // Both look-at rates default to 1, so starting from that value keeps the gradual change of
    // rate out of this check.
    camera->currentLookAtRate = 1.0f;
    Step(FollowSubject{.velocity = {10, 0, 0}});
    const glm::vec3 toTarget = glm::normalize(target->position() - camera->gameCameraXform->position());
    // A dot product of 0.999 allows about 2.6 degrees between the view direction and the target.
    EXPECT_GT(glm::dot(camera->gameCameraXform->forward(), toTarget), 0.999f);
}

TEST_F(GameCameraTest, HardLandingsDipTheCamera) {
    camera->introBlendComplete = true;
    camera->minGroundImpactForce = 2.0f;
    camera->maxGroundImpactForce = 10.0f;
    camera->maxGroundImpactDistance = 0.4f;
    camera->groundImpactDuration = 0.5f;
    // A curve held at 1 makes the dip independent of how much of its duration has passed, leaving
    // the force as the only factor.
    camera->groundImpactCurve = engine::AnimationCurve::Constant(0, 1, 1);
    camera->Movement_onGrounded(true, {0, -1.5f, 0});
    EXPECT_EQ(camera->groundImpactTimeRemaining, 0.0f) << "below the threshold";
    camera->Movement_onGrounded(false, {0, -8, 0});
    EXPECT_EQ(camera->groundImpactTimeRemaining, 0.0f) << "leaving the ground";
    camera->Movement_onGrounded(true, {0, -5, 0});
    EXPECT_FLOAT_EQ(camera->groundImpactTimeRemaining, 0.5f);
    Step(FollowSubject{}, 0.1f);
    // The force is scaled by the maximum alone, not by its place between minimum and maximum: 5 /
    // 10 x 0.4 m = 0.2 m down.
    EXPECT_NEAR(camera->gameCameraXform->localPosition().y, -0.2f, 1e-5f);
}

TEST_F(GameCameraTest, IntroHoldsShotAThenBlendsShotBIntoTheFollowView) {
    camera->Activate(false);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(camera->gameCameraXform->position(), shots[0]->position());
    EXPECT_FLOAT_EQ(camera->gameCamera->fieldOfView, 35.0f);
    // At 60 frames a second this is 1 s, still inside the 1.5 s hold. The next 31 frames bring it
    // to about 1.52 s, just past the boundary.
    StepFrames(60);
    EXPECT_EQ(shotBStarts, 0);
    StepFrames(31);
    EXPECT_EQ(shotBStarts, 1) << "after 1.5 s of shot A";
    EXPECT_TRUE(camera->shotAComplete);
    // About 3.3 s, enough for the 3 s blend to finish. The camera node then rests at the origin of
    // its offset node.
    StepFrames(200);
    EXPECT_TRUE(camera->introBlendComplete);
    EXPECT_EQ(camera->gameCameraXform->localPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(camera->gameCamera->fieldOfView, camera->targetFOV);
    camera->Deactivate();
    camera->Activate(false);
    // Longer than shot A's hold, so a replayed intro would have raised the event a second time by
    // now.
    StepFrames(100);
    EXPECT_EQ(shotBStarts, 1) << "a revive does not replay the intro";
}

TEST_F(GameCameraTest, ASkippedIntroStartsAtShotBAndRaisesItOnce) {
    camera->Activate(true);
    // The event comes from within Activate, before a single frame has run.
    EXPECT_EQ(shotBStarts, 1);
    EXPECT_EQ(camera->gameCameraXform->position(), shots[1]->position());
    EXPECT_FLOAT_EQ(camera->gameCamera->fieldOfView, 65.0f);
    StepFrames(200);
    EXPECT_EQ(shotBStarts, 1);
    EXPECT_TRUE(camera->introBlendComplete);
}

TEST_F(GameCameraTest, ResetTakesTheCameraNodeBack) {
    engine::GameObject* other = engine::GameObject::Create("Action");
    // Hands the camera node to a foreign parent, so that Reset has something to undo.
    camera->gameCameraXform->SetParent(&other->transform(), true);
    camera->Reset({0, 0, 50}, engine::Quat::Identity);
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_EQ(camera->gameCameraXform->parent(), camera->offsetXForm.get());
    EXPECT_EQ(camera->gameCameraXform->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(camera->transform().position(), glm::vec3(0, 0, 50));
}

TEST_F(GameCameraTest, TargetOffsetClearsAtOnceOrOverRealTime) {
    // The rig starts switched off, and the gradual clearing runs as a routine on its object, so
    // the object is switched on first.
    camera->gameObject().SetActive(true);
    camera->SetCameraTargetOffset({0, 3, 0});
    camera->ClearCameraTargetOffset(0.0f, engine::AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(camera->cameraTargetOffset, glm::vec3(0.0f));
    camera->SetCameraTargetOffset({0, 3, 0});
    StepFrames(1);
    camera->ClearCameraTargetOffset(1.0f, engine::AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_LT(camera->cameraTargetOffset.y, 3.0f) << "the first reduction is in the starting frame";
    // Slightly more than the 1 s duration, so the last reduction has been applied and the
    // comparison with zero can be exact.
    StepFrames(61);
    EXPECT_EQ(camera->cameraTargetOffset, glm::vec3(0.0f));
    // No clearing is requested this time, so the zero below can only come from switching off.
    camera->SetCameraTargetOffset({0, 3, 0});
    camera->Deactivate();
    EXPECT_EQ(camera->cameraTargetOffset, glm::vec3(0.0f)) << "switching off clears it";
}

}  // namespace
