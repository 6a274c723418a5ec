/*
 * Checks the camera's conversions, ordering and drawing against a headless device. The fixture
 * supplies a 1280 by 720 NullDevice and a helper that puts a camera on a new object. The first
 * tests compare projected points with values worked out by hand, the later ones step frames or
 * render by hand and then read pixels or frame counters. The device lifetime test stands outside
 * the fixture because it creates and destroys its own engine and device.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

class CameraTest : public testing::EngineTest {
protected:
    // Expected pixels such as 640, 720 and 960 in the tests below follow from this size.
    NullDevice device{1280, 720};
    Camera* MakeCamera(const char* name = "Cam") {
        auto* go = GameObject::Create(name);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrip) {
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({1, 2, -10});
    cam->transform().SetEulerAngles({10, 20, 0});
    const glm::vec3 world{3, 1, 5};
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    // The depth in s.z is what makes the way back possible; x and y alone would only fix a ray.
    const glm::vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(world, back), 0.0f, 1e-3f);
    EXPECT_GT(s.z, 0.0f);  // in front: positive metres
    // The ray through the projected point passes through the world point.
    const Ray ray = cam->ScreenPointToRay(s);
    // Both vectors have unit length, so a dot product of 1 means they point the same way.
    const glm::vec3 toPoint = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(toPoint, ray.direction), 1.0f, 1e-4f);
}

TEST_F(CameraTest, ProjectionCases) {
    Camera* cam = MakeCamera();
    cam->fieldOfView = 90.0f;  // tan(45°) = 1: a point at depth d and height d lies on the top edge
    struct Case {
        glm::vec3 world;
        glm::vec3 viewport;
    };
    const float aspect = 1280.0f / 720.0f;
    // At depth 10 the half height is 10 and the half width 10 × 16/9, about 17.8, so the third
    // point lands on the bottom left corner. The last point is behind the camera but on its axis,
    // so only the sign of z shows it.
    for (const Case& c : {Case{{0, 0, 10}, {0.5f, 0.5f, 10}}, Case{{0, 10, 10}, {0.5f, 1.0f, 10}},
                          Case{{-10 * aspect, -10, 10}, {0.0f, 0.0f, 10}}, Case{{0, 0, -4}, {0.5f, 0.5f, -4}}}) {
        const glm::vec3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
    }
    // Viewport (0.5, 1) times 1280 by 720 gives (640, 720), with the depth passed through.
    EXPECT_EQ(cam->WorldToScreenPoint({0, 10, 10}), glm::vec3(640, 720, 10));
}

TEST_F(CameraTest, OrthographicAndViewportRect) {
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->rect = Rect{0.5f, 0.0f, 0.5f, 1.0f};  // right half of the screen
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
    const glm::vec3 top = cam->WorldToViewportPoint({0, 5, 3});
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    // The rect starts at pixel 640 and is 640 wide, so its middle is 640 + 0.5 × 640 = 960.
    const glm::vec3 s = cam->WorldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(s.x, 960.0f, 1e-3f);  // centre of the right half
    EXPECT_NEAR(s.y, 360.0f, 1e-3f);
}

TEST_F(CameraTest, TargetTextureSetsPixelSize) {
    Camera* cam = MakeCamera();
    cam->targetTexture = std::make_shared<RenderTexture>(512, 256, 24);
    EXPECT_EQ(cam->pixelWidth(), 512);
    EXPECT_EQ(cam->pixelHeight(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // Pixels are divided by the texture's size, not the screen's: 256 / 512 = 0.5.
    cam->SetPixelRect(Rect{0, 0, 256, 256});
    EXPECT_FLOAT_EQ(cam->rect.width, 0.5f);
}

TEST_F(CameraTest, AllCamerasByDepthAndMain) {
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    a->depth = 2;
    b->depth = -1;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
    // No camera bears the main name yet, so the first screen camera in draw order is returned.
    EXPECT_EQ(Camera::main(), b);
    Camera* m = MakeCamera("Main Camera");
    // The highest depth puts this camera last in draw order, which shows that the name outranks
    // the order.
    m->depth = 5;
    EXPECT_EQ(Camera::main(), m);
    m->SetEnabled(false);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    b->targetTexture = std::make_shared<RenderTexture>(8, 8);
    EXPECT_EQ(Camera::main(), a);  // the first one drawing to the screen
}

TEST_F(CameraTest, SolidColourTargetsReadBackTheirColourHeadless) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::red();
    auto target = std::make_shared<RenderTexture>(16, 16);
    cam->targetTexture = target;
    // Renders without stepping a frame, so the readback depends on this call alone.
    cam->Render();
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(device.ReadPixels(target.get(), {0, 0, 16, 16}, px));
    // Four bytes per pixel, with red at index 0 and blue at index 2 in the checks that follow.
    EXPECT_EQ(px.size(), 16u * 16u * 4u);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // The region would reach 8 + 16 = 24 in a 16 pixel target, so the read must fail.
    EXPECT_FALSE(device.ReadPixels(target.get(), {8, 8, 16, 16}, px));  // outside the target
    // A screen camera draws to the screen even while the texture is the active read target.
    Camera* screen = MakeCamera("Screen");
    screen->clearFlags = CameraClearFlags::SolidColor;
    screen->backgroundColor = Color::blue();
    // With the first camera off, only the screen camera draws in the next frame; if the texture
    // turned blue, the active read target would have been mistaken for the draw target.
    cam->SetEnabled(false);
    RenderTexture::SetActive(target.get());
    StepFrames(1);
    RenderTexture::SetActive(nullptr);
    ASSERT_TRUE(device.ReadPixels(target.get(), {0, 0, 1, 1}, px));
    EXPECT_EQ(px[0], 255);
    // A null target reads the screen.
    ASSERT_TRUE(device.ReadPixels(nullptr, {0, 0, 1, 1}, px));
    EXPECT_EQ(px[2], 255);
}

TEST(RenderDeviceTest, HeadlessCreateGivesTheCurrentNullDeviceInTheFrame) {
    Engine engine;
    auto device = RenderDevice::Create(true);
    EXPECT_EQ(device->backendName(), "null");
    EXPECT_EQ(RenderDevice::Current(), device.get());
    GameObject::Create("Cam")->AddComponent<Camera>();
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(device->lastFrame().cameras, 1);
    // The device goes before the engine's next step, which must then run with no current device.
    device.reset();
    EXPECT_EQ(RenderDevice::Current(), nullptr);
    engine.Step(1.0 / 60.0);  // the frame no longer calls the device
}

TEST_F(CameraTest, NullDeviceDrawsEachCameraInTheRenderPhase) {
    MakeCamera();
    MakeCamera();
    StepFrames(1);
    EXPECT_EQ(device.lastFrame().cameras, 2);
    EXPECT_EQ(Screen::width(), 1280);
}

} // namespace
} // namespace engine
