// Photo mode: the orbit camera's gestures and obstacle test, the shot routine and its file,
// and the empty screen-video facade.

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/input/Touch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "platform/PlatformTestSupport.h"
#include "replay/RecordingIndicator.h"
#include "replay/ReplayManager.h"
#include "replay/ScreenShotCameraController.h"
#include "replay/ScreenshotScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds a touch with just the two fields these tests set; the default phase stands for a finger
// already down.
engine::Touch At(glm::vec2 position, engine::TouchPhase phase = engine::TouchPhase::Moved) {
    engine::Touch touch;
    touch.position = position;
    touch.phase = phase;
    return touch;
}

// A rig "Rig/Pivot/Camera" with the orbit controller.
engine::GameObject* MakeRig(const char* name = "Rig") {
    engine::GameObject* rig = engine::GameObject::Create(name);
    engine::GameObject* pivot = engine::GameObject::Create("Pivot");
    pivot->transform().SetParent(&rig->transform(), false);
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    camera->transform().SetParent(&pivot->transform(), false);
    // The 60 degrees set here is the default view that the tests expect from defaultFov and after
    // ResetCamera.
    camera->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
    return rig;
}

// Gives each test a fresh rig whose pivot and camera exist before the controller is added. The
// tests call the controller's steps directly with made-up touches and this preview rectangle, so
// no real input is needed.
class OrbitCamera : public engine::testing::EngineTest {
protected:
    OrbitCamera() { orbit = MakeRig()->AddComponent<ScreenShotCameraController>(); }
    ScreenShotCameraController* orbit = nullptr;
    const engine::Rect preview{100.0f, 100.0f, 400.0f, 300.0f};
    [[nodiscard]] float fov() const { return orbit->screenshotCamera->fieldOfView; }
};

// The camera takes its resting offset as soon as the controller exists, but the rig switches
// itself off within the first frame.
TEST_F(OrbitCamera, StartsBehindThePivotAndHidesUntilShown) {
    EXPECT_EQ(ScreenShotCameraController::Instance, orbit);
    EXPECT_EQ(orbit->defaultFov(), 60.0f);
    const glm::vec3 camera = orbit->pivot()->Find("Camera")->localPosition();
    EXPECT_EQ(camera, glm::vec3(0.0f, 0.25f, -8.0f));
    StepFrames(1);
    EXPECT_FALSE(orbit->gameObject().activeSelf());
}

TEST_F(OrbitCamera, DragsTurnAlongTheRollAndKeepTheirLimits) {
    // A full preview width turns half a turn.
    orbit->Turn({400.0f, 0.0f}, preview);
    // 400 units of width give 180 degrees, so one unit of sideways drag turns 0.45 degrees.
    EXPECT_NEAR(orbit->yaw, 180.0f, 1e-3f);
    // The yaw wraps into [0, 360); the pitch stops at ±90.
    orbit->yaw = 359.0f;
    // 400 / 90 is about 4.44 units, or 2 degrees: 359 + 2 = 361, which wraps to 1.
    orbit->Turn({400.0f / 90.0f, 0.0f}, preview);
    EXPECT_NEAR(orbit->yaw, 1.0f, 1e-3f);
    // These drags go far past the range, so both stops are reached; a negative y raises the pitch.
    orbit->Turn({0.0f, -600.0f}, preview);
    EXPECT_EQ(orbit->pitch, 90.0f);
    orbit->Turn({0.0f, 1200.0f}, preview);
    EXPECT_EQ(orbit->pitch, -90.0f);
    // Rolled a quarter turn, a sideways drag tilts instead of turning.
    orbit->ResetCamera();
    // The drag is rotated by the roll before it is applied, so 40 units sideways become 40 * 0.45
    // = 18 degrees of pitch and no yaw.
    orbit->roll = 90.0f;
    orbit->Turn({40.0f, 0.0f}, preview);
    EXPECT_NEAR(orbit->yaw, 0.0f, 1e-3f);
    EXPECT_NEAR(orbit->pitch, -18.0f, 1e-3f);

    // A drag starts only inside the preview and turns from its second step on.
    orbit->ResetCamera();
    // A touch that begins outside must not start a gesture, or presses elsewhere on the screen
    // would turn the camera.
    const engine::Touch outside = At({50.0f, 50.0f}, engine::TouchPhase::Began);
    orbit->DragStep(&outside, preview);
    EXPECT_FALSE(orbit->dragGesture);
    const engine::Touch start = At({200.0f, 200.0f}, engine::TouchPhase::Began);
    orbit->DragStep(&start, preview);
    EXPECT_TRUE(orbit->dragGesture);
    EXPECT_EQ(orbit->yaw, 0.0f);
    // The last step still applies its movement before the gesture ends: 100 units from the start
    // give 45 degrees.
    const engine::Touch end = At({300.0f, 200.0f}, engine::TouchPhase::Ended);
    orbit->DragStep(&end, preview);
    EXPECT_NEAR(orbit->yaw, 45.0f, 1e-3f);
    EXPECT_FALSE(orbit->dragGesture);
}

// Two fingers 20 units apart are too close to start a pinch and 26 are enough, so the threshold
// lies between. The starting distance and view are then the reference for the whole gesture.
TEST_F(OrbitCamera, TwoFingersStartApartThenZoomWithinTheLimits) {
    const glm::vec2 a(200.0f, 200.0f);
    EXPECT_FALSE(orbit->PinchStep(At(a), At(a + glm::vec2(20.0f, 0.0f)), preview));
    EXPECT_FALSE(orbit->PinchStep(At({50.0f, 50.0f}), At(a), preview)) << "outside the preview";
    ASSERT_TRUE(orbit->PinchStep(At(a), At(a + glm::vec2(26.0f, 0.0f)), preview));
    EXPECT_TRUE(orbit->pinchGesture);
    EXPECT_EQ(fov(), 60.0f) << "nothing moves as it starts";
    // The view is 60 * 26 / distance, so 39 apart gives 40 degrees. At 104 the formula gives 15,
    // which stops at 25. The 39 comes after that to show that the limit does not shift the
    // reference: each step is worked out from the start and not from the previous view.
    struct Case {
        float distance, fov;
    };
    // 26 apart at the start: half the distance doubles the view up to 90, twice halves it down to 25.
    for (const Case c : {Case{13.0f, 90.0f}, Case{52.0f, 30.0f}, Case{104.0f, 25.0f}, Case{39.0f, 40.0f}}) {
        ASSERT_TRUE(orbit->PinchStep(At(a), At(a + glm::vec2(c.distance, 0.0f)), preview));
        EXPECT_NEAR(fov(), c.fov, 1e-3f) << c.distance;
    }
    // Turning the fingers rolls the camera the other way.
    ASSERT_TRUE(orbit->PinchStep(At(a), At(a + glm::vec2(0.0f, 26.0f)), preview));
    // The line between the fingers turned from +x to +y, a quarter turn, and the roll takes the
    // opposite sign.
    EXPECT_NEAR(orbit->roll, -90.0f, 1e-3f);
    // One ended finger is enough to close the gesture, even though the other still reports as
    // moving.
    orbit->PinchStep(At(a), At(a + glm::vec2(0.0f, 26.0f), engine::TouchPhase::Ended), preview);
    EXPECT_FALSE(orbit->pinchGesture);
    orbit->ResetCamera();
    EXPECT_EQ(fov(), 60.0f);
    EXPECT_EQ(orbit->roll, 0.0f);
}

// Runs the obstacle test first in an empty scene and then with a wall between pivot and camera.
// The first result has to be the full resting offset, otherwise the second would prove nothing.
TEST_F(OrbitCamera, AnObstacleBehindThePivotBringsTheCameraCloser) {
    // Sets every layer bit, so the wall is hit whatever layer it is on.
    orbit->collisionMask = ~0u;
    orbit->ObstacleTest();
    EXPECT_EQ(orbit->currentOffset, glm::vec3(0.0f, 0.25f, -8.0f));
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    // The box is 1 thick and centred at z = -3.5, so its near face is at -3. The expected camera
    // offset of -2 keeps it one unit in front of that face.
    wall->transform().SetPosition({0.0f, 0.0f, -3.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 10.0f, 1.0f});
    StepFrames(1);
    orbit->ObstacleTest();
    EXPECT_NEAR(orbit->currentOffset.z, -2.0f, 1e-3f);
}

// Sets up a closed photo screen with its own rig. The screen's object is switched off before the
// component is added, so it is Show in the test that opens it.
class PhotoScreen : public platform::testing::PlatformTest {
protected:
    PhotoScreen() {
        engine::GameObject* rig = MakeRig("PhotoRig");
        rig->AddComponent<ScreenShotCameraController>();
        engine::GameObject* object = engine::GameObject::Create("Screenshot");
        object->SetActive(false);
        screen = object->AddComponent<ScreenshotScreen>();
        screen->screenshotSystem = rig;
        Settle();
    }
    ScreenshotScreen* screen = nullptr;
};

// Goes through one whole visit: open, shoot, review, discard, close. The flags takingShot and
// shareState are static, shared by all screens, so the test checks that each is cleared again.
TEST_F(PhotoScreen, AShotIsSavedReviewedAndDeletedWhenTheScreenCloses) {
    screen->Show();
    const std::filesystem::path file = screen->GetFilePath();
    EXPECT_EQ(file.filename(), "Gostun.jpg");
    EXPECT_TRUE(screen->screenshotSystem->activeSelf());
    screen->TakeShot();
    EXPECT_TRUE(ScreenshotScreen::takingShot);
    screen->TakeShot(); // ignored while the shot runs
    // The shot runs over several frames, so its results can only be checked after these.
    Settle(3);
    EXPECT_FALSE(ScreenshotScreen::takingShot);
    EXPECT_TRUE(ScreenshotScreen::shareState);
    ASSERT_NE(screen->photo(), nullptr);
    EXPECT_EQ(screen->photo()->width(), 1024);
    EXPECT_TRUE(std::filesystem::exists(file));
    // Leaves the review state; the file is checked again only after Hide.
    screen->Discard();
    EXPECT_FALSE(ScreenshotScreen::shareState);

    screen->Hide();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(screen->screenshotSystem->activeSelf());

    // Closing in the middle of a shot leaves the camera button usable.
    screen->Show();
    screen->TakeShot();
    // TakeShot is ignored while the static flag is set, so a flag left on here would block later
    // shots, even on another screen.
    screen->Hide();
    EXPECT_FALSE(ScreenshotScreen::takingShot);
}

// ShareText is static and needs no screen, so this runs without a fixture. The second search
// includes the line break, so the link has to start a line of its own.
TEST(PhotoShare, TheBuiltInTextNamesTheGameAndItsPage) {
    const std::string text = ScreenshotScreen::ShareText();
    EXPECT_NE(text.find("Check out my #ZorbiSkater action shot!"), std::string::npos) << text;
    EXPECT_NE(text.find("\nhttps://"), std::string::npos) << text;
}

// The facade accepts the calls of a recorder but never reports a recording. The callback given to
// ShowUI must not run either, so a caller can't rely on it to continue.
TEST_F(OrbitCamera, TheScreenVideoFacadeRecordsNothing) {
    ReplayManager::Init();
    ReplayManager::StartRecording(true);
    EXPECT_FALSE(ReplayManager::hasRecording());
    EXPECT_FALSE(ReplayManager::isRecording());
    bool called = false;
    ReplayManager::ShowUI(nullptr, [&] { called = true; });
    ReplayManager::StopRecording();
    EXPECT_FALSE(called);
    engine::GameObject* marker = engine::GameObject::Create("Recording");
    marker->AddComponent<RecordingIndicator>();
    // No frame is stepped before this check, so the indicator has to hide its object while it is
    // being added.
    EXPECT_FALSE(marker->activeSelf());
}

} // namespace
