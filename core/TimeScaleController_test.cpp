/*
 * Steps a real controller through frames of unscaled time and compares the engine's time scale
 * with values worked out from the ramp and ease settings. `Run` turns seconds into frames, so a
 * test reads as a timeline: press a button, pause or start a slow motion, advance, check. The
 * default ramp covers one unit of scale in 0.5 s, which gives the ramp tests their numbers. The
 * last tests cover event subscriptions and the pitch component that follows the scale.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "core/TimeControlButton.h"
#include "core/TimeScaleController.h"
#include "core/TimeScalePitch.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TestSupport.h"
#include "engine/time/Time.h"

namespace {

using engine::Time;

/// A controller in a fresh engine, stepped in frames of 1/60 s of real time.
class TimeScaleTest : public engine::testing::EngineTest {
protected:
    TimeScaleTest() {
        // The event pointers are static and outlive a test, so they are cleared before the new
        // controller can subscribe to them.
        TimeScaleController::gameManagerEvents = {};
        controller = engine::GameObject::Create("TimeScale")->AddComponent<TimeScaleController>();
    }
    // A test may have pointed the static entries at events local to its body, which are gone by
    // now.
    ~TimeScaleTest() override { TimeScaleController::gameManagerEvents = {}; }
    /// Steps `seconds` of real time and answers the time scale afterwards.
    float Run(double seconds) {
        // Rounding matters: (0.7 - 0.5) * 60 comes out just under 12 in binary, and truncation
        // would lose a frame.
        StepFrames(static_cast<int>(std::lround(seconds * 60)));
        return Time::timeScale();
    }
    TimeScaleController* controller = nullptr;
};

TEST_F(TimeScaleTest, PauseHoldsTimeAndUnpauseRestoresTheRememberedScale) {
    controller->UnPause();
    EXPECT_EQ(Time::timeScale(), 1.0f) << "an unpause without a pause restores normal time";
    Time::SetTimeScale(0.5f);
    controller->Pause();
    EXPECT_TRUE(controller->isPaused());
    EXPECT_EQ(Run(1), 0.0f);
    controller->UnPause();
    // Checked before a frame runs, since the buttons' ramp would then pull 0.5 towards 1.
    EXPECT_EQ(Time::timeScale(), 0.5f);

    // Pausing twice remembers 0; the buttons' ramp then brings time back to 1 in 0.5 s.
    controller->Pause();
    controller->Pause();
    controller->UnPause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // At 2 units a second the scale is about 0.5 after 15 frames and reaches 1 after 30.
    EXPECT_LT(Run(0.25), 1.0f);
    EXPECT_EQ(Run(0.25), 1.0f);
}

TEST_F(TimeScaleTest, HeldButtonsRampInRealTimeWithoutOvershoot) {
    // The steps share one controller: a row starts from the scale the row before it left, and its
    // seconds count from there. A tolerance of 0 demands that the ramp rests exactly on its
    // target.
    struct Step {
        const char* what;
        std::function<void(TimeScaleController&)> act;
        double seconds;
        float scale;
        float tolerance;
    };
    // The slow button spans 0.75 units, so 0.375 s; that is 22.5 frames, which `Run` rounds up to
    // 23, enough to reach 0.25.
    const Step steps[] = {
        {"fast held, halfway", [](auto& c) { c.FastButtonDown(); }, 0.25, 1.5f, 0.001f},
        {"fast held, 1 to 2 in 0.5 s", [](auto&) {}, 0.25, 2.0f, 1e-5f},
        {"fast held, stays at 2", [](auto&) {}, 1.0, 2.0f, 0.0f},
        {"fast released", [](auto& c) { c.FastButtonUp(); }, 0.5, 1.0f, 1e-5f},
        {"fast released, settles exactly at 1", [](auto&) {}, 0.1, 1.0f, 0.0f},
        {"slow held, 1 to 0.25 in 0.375 s", [](auto& c) { c.SlowButtonDown(); }, 0.375, 0.25f, 1e-5f},
        {"slow released, not yet back", [](auto& c) { c.SlowButtonUp(); }, 0.35, 0.95f, 0.02f},
        {"slow released, back at 1 after 0.375 s", [](auto&) {}, 0.05, 1.0f, 1e-5f},
    };
    for (const Step& s : steps) {
        s.act(*controller);
        EXPECT_NEAR(Run(s.seconds), s.scale, s.tolerance) << s.what;
    }
}

TEST_F(TimeScaleTest, TimedSlowMotionEasesInHoldsAndEasesOutInRealTime) {
    // The crash's slow motion: 0.3 s ease to 0.25, held until 0.7 s, eased back to 1 by 1.0 s.
    controller->SetTimescale(0.3f, 1.0f);
    struct Sample {
        double at;
        float scale;
        float tolerance;
    };
    double now = 0;
    // Halfway through either ease the scale is 1 - 0.75 * 0.5 = 0.625; the hold between them lasts
    // 1.0 - 2 * 0.3 = 0.4 s.
    for (const Sample s : {Sample{0.15, 0.625f, 0.02f}, Sample{0.3, 0.25f, 0.001f}, Sample{0.5, 0.25f, 0.0f},
                           Sample{0.7, 0.25f, 0.03f}, Sample{0.85, 0.625f, 0.05f}, Sample{1.05, 1.0f, 0.0f}}) {
        // Samples give absolute times while `Run` takes a duration, hence the difference.
        EXPECT_NEAR(Run(s.at - now), s.scale, s.tolerance) << "at " << s.at << " s";
        now = s.at;
    }
    EXPECT_EQ(controller->inOutState, TimeScaleController::InOutState::Off);
}

TEST_F(TimeScaleTest, SlowMotionWaitsOutAPauseAndButtonsCancelIt) {
    controller->SetTimescale(0.3f, 1.0f);
    Run(0.5);
    controller->Pause();
    // The 2 s pause outlasts the 0.5 s the slow motion has left, so a timer that kept running
    // would have ended it.
    EXPECT_EQ(Run(2), 0.0f);
    controller->UnPause();
    EXPECT_EQ(controller->inOutState, TimeScaleController::InOutState::On) << "its timer stood still";
    EXPECT_EQ(Run(0.1), 0.25f);
    controller->FastButtonDown();
    EXPECT_EQ(controller->inOutState, TimeScaleController::InOutState::Off);
    EXPECT_GT(Run(0.1), 0.25f);
}

TEST_F(TimeScaleTest, AHoldShorterThanZeroTouchesTheTargetOnceAndCutsTheEaseOut) {
    // The hold comes out as 0.4 - 2 * 0.3 = -0.2 s: the total runs out 0.1 s after the ease-in
    // ends. The 27 frames below are 0.45 s, just past that total.
    controller->SetTimescale(0.3f, 0.4f, 0.5f);
    float lowest = 1;
    for (int frame = 0; frame < 27; ++frame) {
        StepFrames(1);
        lowest = std::min(lowest, Time::timeScale());
    }
    EXPECT_NEAR(lowest, 0.5f, 0.001f);
    EXPECT_EQ(controller->inOutState, TimeScaleController::InOutState::Off);
    EXPECT_LT(Time::timeScale(), 1.0f) << "cut short; the buttons' ramp finishes the way back";
    EXPECT_EQ(Run(0.5), 1.0f);
}

TEST_F(TimeScaleTest, PhotoModeFreezesTimeUnlessTheSlowButtonIsHeld) {
    controller->SetScreenShotState();
    EXPECT_EQ(Run(0.5), 0.0f);
    controller->SlowButtonDown();
    const float creeping = Run(1);
    EXPECT_GE(creeping, 0.25f);
    EXPECT_LT(creeping, 0.3f) << "about a quarter of normal speed";
    controller->SlowButtonUp();
    EXPECT_EQ(Run(0.1), 0.0f);
    controller->SetScreenShotState();
    EXPECT_FALSE(controller->paused);
}

TEST_F(TimeScaleTest, HaltRampsDownToItsFloor) {
    controller->haltSpeed = 0.1f;
    // Down from 1 at 2 units a second: 0.5 after 0.25 s, then the last 0.4 in 0.2 s, after which
    // the floor holds.
    controller->halt = true;
    EXPECT_NEAR(Run(0.25), 0.5f, 0.001f);
    EXPECT_EQ(Run(0.5), 0.1f);
}

TEST_F(TimeScaleTest, FollowsTheButtonsAndTheGameManagerOnlyWhileEnabled) {
    engine::Event<> paused, unpaused, screenshot;
    // Subscriptions are made on enabling, so the entries are filled while the controller is
    // disabled and picked up by the next enable.
    controller->SetEnabled(false);
    TimeScaleController::gameManagerEvents = {&paused, &unpaused, &screenshot, {}};
    controller->SetEnabled(true);

    auto* buttonObject = engine::GameObject::Create("Fast");
    auto* button = buttonObject->AddComponent<TimeControlButton>();
    button->direction = TimeControlButton::Direction::Fast;
    button->OnPointerDown();
    EXPECT_TRUE(controller->speedUp);
    buttonObject->SetActive(false);  // disabled while held: lets go
    EXPECT_FALSE(button->buttonDown);
    EXPECT_FALSE(controller->speedUp);

    paused.Invoke();
    EXPECT_TRUE(controller->isPaused());
    unpaused.Invoke();
    EXPECT_FALSE(controller->isPaused());
    screenshot.Invoke();
    EXPECT_TRUE(controller->screenshotMode);

    // The scale is moved off 1 first, or the check below would pass without the controller doing
    // anything.
    Time::SetTimeScale(0.5f);
    controller->SetEnabled(false);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a disabled controller leaves normal time";
    paused.Invoke();
    TimeControlButton::onSlowButtonDown.Invoke();
    EXPECT_FALSE(controller->slowDown);
    // No listener may remain, as these events are locals that end with the test body.
    EXPECT_EQ(paused.size(), 0u);
}

TEST_F(TimeScaleTest, APitchBendingSoundFollowsTheTimeScale) {
    auto* speaker = engine::GameObject::Create("Speaker");
    // The object stays inactive until its source has pitch 1.2, because `TimeScalePitch` reads
    // `startPitch` in `Awake`.
    speaker->SetActive(false);
    speaker->AddComponent<engine::AudioSource>()->SetPitch(1.2f);
    auto* bend = speaker->AddComponent<TimeScalePitch>();
    speaker->SetActive(true);
    EXPECT_FLOAT_EQ(bend->startPitch, 1.2f);
    controller->SetEnabled(false);  // the scale is set by hand here
    Time::SetTimeScale(0.5f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(bend->source->pitch(), 0.6f);
    Time::SetTimeScale(0);
    StepFrames(1);
    EXPECT_EQ(bend->source->pitch(), 0.0f);
}

} // namespace
