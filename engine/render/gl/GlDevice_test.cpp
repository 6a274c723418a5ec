// Draws a small scene with the OpenGL device and checks the picture. Runs where a display
// exists; without one it starts a virtual X server (Xvfb) on a free display number, and skips
// when neither works.
#include "engine/render/gl/GlDevice.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTestScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/VirtualDisplay.h"

namespace engine {
namespace {

class GlDeviceTest : public testing::EngineTest {
protected:
    void SetUp() override {
        testing::VirtualDisplay::Shared();
        // Without an X display the video layer would pick another driver; these tests are about
        // drawing on X, so they skip instead.
        if (const char* d = std::getenv("DISPLAY"); !d || !*d) GTEST_SKIP() << "no X display and no Xvfb";
        std::string error;
        device = GlDevice::Open(320, 180, "render test", &error);
        if (!device) GTEST_SKIP() << "no OpenGL display: " << error;
        BuildScene();
    }
    void TearDown() override {
        RenderSettings::Reset();
        device.reset();
    }

    // A red cube 5 m ahead; a wall 80 m away filling the left half, beyond the fog's end;
    // a blue sky on the right.
    void BuildScene() {
        cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->farClipPlane = 200;
        auto red = std::make_shared<Material>("Unlit/Color");
        red->SetColor(Color::red());
        cube = testing::MakeMeshObject("Cube", testing::MakeCube(), red, {0, 0, 5});
        auto wall = std::make_shared<Mesh>("Wall");
        wall->SetVertices({{-200, -200, 80}, {0, -200, 80}, {0, 200, 80}, {-200, 200, 80}});
        wall->SetTriangles({0, 1, 2, 0, 2, 3});
        wall->RecalculateBounds();
        testing::MakeMeshObject("Wall", wall, std::make_shared<Material>("Custom/VertexColor"));
        RenderSettings::fog = true;
        RenderSettings::fogMode = FogMode::Linear;
        RenderSettings::fogColor = Color::green();
        RenderSettings::fogStartDistance = 10;
        RenderSettings::fogEndDistance = 50;
        auto sky = std::make_shared<Cubemap>(4, TextureFormat::RGB24);
        for (int f = 0; f < 6; ++f)
            sky->SetPixels32(std::vector<Color32>(16, Color32(0, 0, 255, 255)), static_cast<CubemapFace>(f));
        sky->Apply();
        RenderSettings::skybox = std::make_shared<Material>("Custom/Skybox");
        RenderSettings::skybox->SetTexture("_Tex", sky);
    }

    static void ExpectScene(const Texture2D& t) {
        const int w = t.width(), h = t.height();
        const Color32 centre = t.GetPixel32(w / 2, h / 2);
        const Color32 wall = t.GetPixel32(w / 4, h / 2);
        const Color32 sky = t.GetPixel32(3 * w / 4, h * 3 / 4);
        EXPECT_GT(centre.r, 200);
        EXPECT_LT(centre.g, 40);
        EXPECT_LT(centre.b, 40);
        EXPECT_GT(wall.g, 200) << "fog colour towards the far plane";
        EXPECT_LT(wall.r, 40);
        EXPECT_GT(sky.b, 200) << "sky behind";
        EXPECT_LT(sky.r, 40);
        EXPECT_LT(sky.g, 40);
    }

    /// One frame with a second red cube 2.5 m right of the first: it is drawn in the same call
    /// as the first, and where its own transform puts it.
    void ExpectSecondCubeInTheFirstsCall(const char* why) {
        StepFrames(1);
        EXPECT_EQ(device->lastFrame().drawCalls, 3);  // both cubes, wall, sky
        auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        ExpectScene(*shot);
        const Color32 second = shot->GetPixel32(3 * shot->width() / 4, shot->height() / 2);
        EXPECT_GT(second.r, 200) << why;
        EXPECT_LT(second.b, 40);
    }

    std::unique_ptr<GlDevice> device;
    Camera* cam = nullptr;
    MeshRenderer* cube = nullptr;
};

TEST_F(GlDeviceTest, RendersIntoAMultisampledRenderTexture) {
    auto target = std::make_shared<RenderTexture>(128, 72, 24, 4);  // as photo mode asks
    cam->targetTexture = target;
    cam->Render();
    RenderTexture::SetActive(target.get());
    Texture2D picture(128, 72, TextureFormat::RGB24);
    picture.ReadPixels({0, 0, 128, 72}, 0, 0);
    RenderTexture::SetActive(nullptr);
    ExpectScene(picture);
}

TEST_F(GlDeviceTest, AReopenedDeviceRemakesWhatTheClosedOneHeld) {
    auto target = std::make_shared<RenderTexture>(128, 72, 24);
    cam->targetTexture = target;
    cam->Render();
    device.reset();
    std::string error;
    device = GlDevice::Open(320, 180, "render test", &error);
    ASSERT_TRUE(device) << error;
    cam->Render();
    RenderTexture::SetActive(target.get());
    Texture2D picture(128, 72, TextureFormat::RGB24);
    picture.ReadPixels({0, 0, 128, 72}, 0, 0);
    RenderTexture::SetActive(nullptr);
    ExpectScene(picture);
}

TEST_F(GlDeviceTest, WindowEventsReachTheEngine) {
    GameObject::Create("Listener")->AddComponent<testing::Recorder>(&log, "L");
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    StepFrames(1);
    // Window events come first in the frame, before Start.
    EXPECT_EQ(log, (std::vector<std::string>{"L.Awake", "L.OnEnable", "L.Pause", "L.Resume", "L.Start"}));
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(device->quitRequested());
    // The key is left for the input layer.
    EXPECT_EQ(SDL_PeepEvents(&key, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
}

TEST_F(GlDeviceTest, OverlaysDrawOnTopOfTheCameras) {
    Mesh quad;
    quad.SetVertices({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}});
    quad.SetColors(std::vector<Color32>(4, Color32(255, 255, 255, 255)));
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    const RectInt clip{0, 0, 20, 40};  // only the left half of the quad
    device->AddOverlay([&] { device->DrawScreenMesh(quad, nullptr, &clip); });
    // Two more quads of one texture, unclipped: joined into one call.
    Mesh right(quad), far(quad);
    right.SetVertices({{100, 0, 0}, {140, 0, 0}, {140, 40, 0}, {100, 40, 0}});
    far.SetVertices({{200, 0, 0}, {240, 0, 0}, {240, 40, 0}, {200, 40, 0}});
    device->AddOverlay([&] {
        device->DrawScreenMesh(right, nullptr);
        device->DrawScreenMesh(far, nullptr);
    });
    StepFrames(1);
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot->GetPixel32(10, 10), Color32(255, 255, 255, 255));
    EXPECT_NE(shot->GetPixel32(30, 10), Color32(255, 255, 255, 255));  // clipped away
    EXPECT_EQ(shot->GetPixel32(120, 10), Color32(255, 255, 255, 255));
    EXPECT_EQ(shot->GetPixel32(220, 10), Color32(255, 255, 255, 255));
    EXPECT_EQ(device->lastFrame().drawCalls, 5);  // cube, wall, sky, the clipped quad, the joined two
}

TEST_F(GlDeviceTest, CopiesOfOneMeshAreOneInstancedCallEachInItsPlace) {
    testing::MakeMeshObject("Cube copy", cube->gameObject().GetComponent<MeshFilter>()->sharedMesh,
                            cube->sharedMaterial(), {2.5f, 0, 5});
    ExpectSecondCubeInTheFirstsCall("the second instance is drawn where its own transform puts it");
}

TEST_F(GlDeviceTest, InstancedAndJoinedCopiesAreLitAndFoggedAsASingleDraw) {
    // Half-way into the fog: a single draw, two instances of one mesh, two joined meshes.
    auto grey = [] {
        auto m = std::make_shared<Material>("Custom/VertexColor");
        m->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
        return m;
    };
    const auto single = grey(), instanced = grey(), joined = grey();
    instanced->SetColor(Color(0.5f, 0.5f, 0.5f, 0.999f));  // three looks: three calls
    joined->SetColor(Color(0.5f, 0.5f, 0.5f, 0.998f));
    auto shared = testing::MakeCube();
    testing::MakeMeshObject("Single", testing::MakeCube(), single, {0, -6, 30});
    testing::MakeMeshObject("InstanceA", shared, instanced, {-6, -6, 30});
    testing::MakeMeshObject("InstanceB", shared, instanced, {-6, 5, 30});
    testing::MakeMeshObject("JoinedA", testing::MakeCube(), joined, {6, -6, 30});
    testing::MakeMeshObject("JoinedB", testing::MakeCube(), joined, {6, 5, 30});
    StepFrames(1);
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 p = cam->WorldToScreenPoint(world);
        return shot->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Color32 reference = at({0, -6, 30});
    for (glm::vec3 place : {glm::vec3(-6, -6, 30), glm::vec3(-6, 5, 30), glm::vec3(6, -6, 30), glm::vec3(6, 5, 30)}) {
        const Color32 c = at(place);
        EXPECT_NEAR(c.r, reference.r, 2) << place.x << "," << place.y;
        EXPECT_NEAR(c.g, reference.g, 2) << place.x << "," << place.y;
    }
}

TEST_F(GlDeviceTest, SmallMeshesOfOneMaterialAreJoinedIntoOneCallInWorldSpace) {
    testing::MakeMeshObject("Other cube", testing::MakeCube(), cube->sharedMaterial(), {2.5f, 0, 5});
    ExpectSecondCubeInTheFirstsCall("the joined mesh carries each piece to its own place");
    EXPECT_EQ(device->lastFrame().triangles, 2 * 12 + 2 + 0);
}

TEST_F(GlDeviceTest, ASkinnedMeshIsDrawnWhereItsBonesPutIt) {
    // A quad bound to one bone at the origin; the bone now stands right of the cube.
    auto quad = std::make_shared<Mesh>("Skinned quad");
    quad->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    BoneWeight one;
    one.weight = {1, 0, 0, 0};
    quad->SetBoneWeights({one, one, one, one});
    quad->SetBindposes({glm::mat4(1.0f)});
    quad->RecalculateBounds();
    auto* body = GameObject::Create("Body");
    auto* bone = GameObject::Create("Bone", &body->transform());
    bone->transform().SetPosition({2.5f, 0, 5});
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = quad;
    skin->bones = {&bone->transform()};
    skin->rootBone = &bone->transform();
    skin->SetSharedMaterial(cube->sharedMaterial());
    StepFrames(1);
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ExpectScene(*shot);
    const Color32 posed = shot->GetPixel32(3 * shot->width() / 4, shot->height() / 2);
    EXPECT_GT(posed.r, 200) << "the device skins the quad to its bone";
    EXPECT_LT(posed.b, 40);
    EXPECT_EQ(device->lastFrame().triangles, 12 + 2 + 2);  // cube, wall, quad
}

TEST_F(GlDeviceTest, RendersTheWindowAndCapturesIt) {
    StepFrames(1);  // the frame's Render phase draws every camera and presents
    EXPECT_EQ(device->lastFrame().cameras, 1);
    EXPECT_EQ(device->lastFrame().drawCalls, 3);  // cube, wall, sky
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot->width(), 320);
    ExpectScene(*shot);
    const auto path = std::filesystem::temp_directory_path() / "zs_gl_capture.png";
    std::string error;
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, &error)) << error;
    auto back = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(back);
    ExpectScene(*back);
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine
