/*
 * Checks fade timing and completion by stepping the engine a known number of frames and reading
 * the image, the level and the callbacks after each stretch. The fixture builds one object with an
 * image and a fader; the last test adds its own object for the blink timer.
 */
#include <gtest/gtest.h>

#include "engine/canvas/UIImage.h"
#include "engine/core/TestSupport.h"
#include "engine/render/MeshRenderer.h"
#include "ui/BlinkTimer.h"
#include "ui/Fader.h"

namespace {

class FadesTest : public engine::testing::EngineTest {
protected:
    FadesTest() {
        // The image is added before the fader, whose Awake looks for it on the same object.
        auto* object = engine::GameObject::Create("Fader");
        image = object->AddComponent<engine::UIImage>();
        fader = object->AddComponent<Fader>();
    }
    engine::UIImage* image = nullptr;
    Fader* fader = nullptr;
};

TEST_F(FadesTest, AFadeInHoldsBlackThreeFramesThenClearsAndCallsBack) {
    StepFrames(1);
    int calledAt = -1;
    int frame = 0;
    // The callback captures `frame` by reference, so it records the frame being stepped when it
    // runs.
    fader->FadeIn(0.2f, true, [&] { calledAt = frame; });
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(fader->blackness(), 1.0f);
    for (frame = 1; frame <= 3; ++frame) {
        StepFrames(1);
        // The third step ends the last black wait and already takes the first fading step.
        if (frame < 3) {
            EXPECT_EQ(fader->blackness(), 1.0f) << frame;
        }
    }
    for (; frame <= 30 && calledAt < 0; ++frame) StepFrames(1);
    // Three black frames, twelve steps of 1/60 s, then the callback on the next frame.
    EXPECT_EQ(calledAt, 16);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(fader->blackness(), 0.0f);
    EXPECT_FALSE(fader->fadeInProgress());
}

TEST_F(FadesTest, AFadeStartedDuringAnotherCompletesTheFirstAtOnce) {
    std::vector<std::string> calls;
    fader->FadeIn(0.2f, false, [&] { calls.push_back("in"); });
    // Four frames end the black hold but not the 0.2 s fade, so the next call has a fade to
    // interrupt.
    StepFrames(4);
    fader->FadeOut(0.2f, false, [&] { calls.push_back("out"); });
    EXPECT_EQ(calls, std::vector<std::string>{"in"});
    EXPECT_FALSE(fader->fadeIn());
    EXPECT_GT(fader->blackness(), 0.0f) << "the fade-out's first step happens in the call";
    StepFrames(40);
    EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(fader->blackness(), 1.0f);
    EXPECT_TRUE(image->enabled()) << "after a fade-out the view stays black";
}

TEST_F(FadesTest, ALongFrameAdvancesAFadeByAThirtiethAtMost) {
    StepFrames(1);
    fader->FadeOut(1.0f, false);
    // Read after the call, which has taken a step of its own.
    const float first = fader->blackness();
    StepFrames(1, 0.5);
    EXPECT_NEAR(fader->blackness() - first, 1.0f / 30.0f, 1e-4f);
}

TEST_F(FadesTest, BlinkTimerShowsThroughItsDelayThenBlinksAndEndsHidden) {
    auto* object = engine::GameObject::Create("Model");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto* blink = object->AddComponent<BlinkTimer>();
    blink->Play(1, 2);
    // 55 frames of 1/60 s are about 0.92 s, still within the delay.
    StepFrames(55);
    EXPECT_TRUE(renderer->enabled());
    int toggles = 0;
    bool last = renderer->enabled();
    for (int i = 0; i < 150; ++i) {
        StepFrames(1);
        if (renderer->enabled() != last) ++toggles;
        last = renderer->enabled();
    }
    // Nominally 8 + 16 = 24 changes, so the bound leaves some slack.
    EXPECT_GT(toggles, 20) << "1 s at 1/8 s and 1 s at 1/16 s";
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(blink->enabled());
}

} // namespace
