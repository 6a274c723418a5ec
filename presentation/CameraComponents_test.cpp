/*
 * Checks the camera helpers and the plain clip-playing functions. The field-of-view tests compare
 * against angles worked out by hand, while the noise and render-target tests check limits and
 * rounding. Some tests call the update method directly, others step a frame so that the
 * component's own callbacks do the work.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/canvas/RawImage.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Screen.h"
#include "presentation/AspectRatioFOV.h"
#include "presentation/AudioTools.h"
#include "presentation/CameraNoise.h"
#include "presentation/DynamicFOV.h"
#include "presentation/RenderTargetCamera.h"
#include "skater/Lookat.h"

namespace {

using CameraComponentsTest = engine::testing::EngineTest;

TEST_F(CameraComponentsTest, DynamicFovFramesTheHeightWithinItsLimits) {
    engine::GameObject* go = engine::GameObject::Create("Cam");
    auto* cam = go->AddComponent<engine::Camera>();
    auto* fov = go->AddComponent<DynamicFOV>();
    // Set by hand after the component is added, since there is no Lookat on this node to take a
    // target from.
    fov->target = &engine::GameObject::Create("Target")->transform();
    struct Case {
        glm::vec3 at;
        float fov;
    };
    // The camera stands at the origin looking along +z with the default 2 m height and limits of
    // 35 to 65. Depth 2 gives 2 * atan(1 / 2), about 53.1 degrees, which passes unchanged; depth
    // 100 gives about 1.1, which is raised to 35.
    const Case cases[] = {
        {{0, 0, 2}, 2 * std::atan(0.5f) * 57.29578f},
        {{2, 0, 0}, 65.0f},   // zero depth: 180 wanted
        {{0, 0, -3}, 35.0f},  // behind: a negative angle
        {{0, 0, 100}, 35.0f},
    };
    for (const Case& c : cases) {
        fov->target->SetPosition(c.at);
        fov->UpdatFieldOfView();
        EXPECT_NEAR(cam->fieldOfView, c.fov, 1e-3f);
    }
}

TEST_F(CameraComponentsTest, DynamicFovFramesTheTargetOfTheLookatOnItsNode) {
    engine::GameObject* subject = engine::GameObject::Create("Subject");
    subject->transform().SetPosition({0, 0, 4});
    engine::GameObject* go = engine::GameObject::Create("Cam");
    // With the subject at z = 4 this makes a 3-4-5 triangle, hence the distance of 5.
    go->transform().SetPosition({3, 0, 0});
    auto* cam = go->AddComponent<engine::Camera>();
    // Added and aimed before DynamicFOV, whose Awake copies the target it finds here.
    go->AddComponent<Lookat>()->target = &subject->transform();
    auto* fov = go->AddComponent<DynamicFOV>();
    // The expected angle is about 22.6 degrees, which the default minimum of 35 would hide.
    fov->minFov = 1.0f;
    StepFrames(1);
    EXPECT_EQ(fov->target.get(), &subject->transform());
    // Aimed at the subject 5 m away, 2 m of height fill the view.
    EXPECT_NEAR(cam->fieldOfView, 2 * std::atan(1.0f / 5.0f) * 57.29578f, 1e-2f);
}

TEST_F(CameraComponentsTest, AspectRatioFovPicksByScreenShape) {
    // About 1.33 and 1.78, one on each side of the 1.5 used to pick the expected value.
    for (float aspect : {4.0f / 3.0f, 16.0f / 9.0f}) {
        engine::GameObject* go = engine::GameObject::Create("Cam");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetAspect(aspect);
        go->AddComponent<AspectRatioFOV>();
        StepFrames(1);
        EXPECT_FLOAT_EQ(cam->fieldOfView, aspect < 1.5f ? 50.0f : 39.0f);
    }
}

TEST_F(CameraComponentsTest, CameraNoiseStaysWithinItsScales) {
    engine::GameObject* go = engine::GameObject::Create("Cam");
    // Non-zero x and z, so a stray write to either would show; y starts at 0, inside the allowed
    // band.
    go->transform().SetLocalPosition({5, 0, 7});
    auto* noise = go->AddComponent<CameraNoise>();
    noise->heightScale = 0.2f;
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        const glm::vec3 p = go->transform().localPosition();
        // The noise blends between -0.2 and 0.2, so y replaces the old height and does not build
        // up from frame to frame.
        ASSERT_LE(std::abs(p.y), 0.2f);
        ASSERT_EQ(p.x, 5.0f) << "horizontal noise is off";
        ASSERT_EQ(p.z, 7.0f);
    }
}

TEST_F(CameraComponentsTest, RenderTargetScalesTheScreenOrStandsDownAtFullResolution) {
    // An odd width makes the rounding visible: 1001 * 0.75 is 750.75, which must become 750, while
    // 600 * 0.75 is exactly 450.
    engine::Screen::SetSize(1001, 600);
    engine::GameObject* go = engine::GameObject::Create("RenderTarget");
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    auto* target = go->AddComponent<RenderTargetCamera>();
    target->targetCameras = {cam};
    engine::GameObject* picture = engine::GameObject::Create("Picture");
    // Starts hidden, so finding it active later proves that the scale update switched it on.
    picture->SetActive(false);
    target->canvasImage = picture->AddComponent<engine::RawImage>();
    target->UpdateTargetScale(0.75f);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_EQ(target->canvasImage->texture, target->GetTarget());
    ASSERT_TRUE(target->GetTarget());
    EXPECT_EQ(target->GetTarget()->width(), 750) << "truncated";
    EXPECT_EQ(target->GetTarget()->height(), 450);
    EXPECT_EQ(cam->targetTexture, target->GetTarget());
    // Full size needs no reduced picture, so the shared instance is cleared and the node is
    // switched off.
    target->UpdateTargetScale(1.0f);
    EXPECT_EQ(RenderTargetCamera::instance, nullptr);
    EXPECT_FALSE(go->activeSelf());
}

using AudioToolsTest = engine::testing::AudioTest;

TEST_F(AudioToolsTest, LoopsAndOneShotsNeedAChannelAndAClip) {
    auto clip = engine::testing::SilentClip(44100);
    engine::AudioSource* channel = MakeSource(nullptr);
    AudioTools::Loop(nullptr, clip, true);
    AudioTools::Play(channel, std::shared_ptr<engine::AudioClip>{});
    AudioTools::Play(channel, std::vector<std::shared_ptr<engine::AudioClip>>{});
    EXPECT_FALSE(channel->isPlaying());
    // Prepares the loop without starting it, so the playing state seen further down can only come
    // from the one-shot.
    AudioTools::Loop(channel, clip, false);
    EXPECT_TRUE(channel->loop());
    EXPECT_FALSE(channel->isPlaying());
    // A list of one leaves the random pick no choice.
    AudioTools::Play(channel, std::vector{clip});
    EXPECT_TRUE(channel->isPlaying()) << "a one-shot";
    // The one-shot plays beside the channel's own clip, whose position has not moved.
    EXPECT_EQ(channel->time(), 0.0f);
}

}  // namespace
