/*
 * Drives the engine's time scale from one place, choosing each frame between photo mode, pause,
 * halt, a timed slow motion and the manual slow and fast buttons, in that order of priority. Event
 * handlers mostly just set flags, which Update turns into a scale; pausing and photo mode also set
 * the scale at once. Everything is timed with unscaled time, so changes still progress while the
 * game is slowed or frozen. Subscriptions last from enable to disable.
 */
#include "core/TimeScaleController.h"

#include <algorithm>

#include "core/TimeControlButton.h"
#include "engine/time/Time.h"
#include "ui/CurveField.h"

namespace {

float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

} // namespace

TimeScaleController::GameManagerEvents TimeScaleController::gameManagerEvents;

void TimeScaleController::Pause() {
    paused = true;
    // Saved before the scale is zeroed, so that UnPause can resume in the middle of a slow motion
    // or a button ramp.
    prevTimescale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void TimeScaleController::UnPause() {
    paused = false;
    engine::Time::SetTimeScale(prevTimescale);
}

// Starts a timed slow motion, restarting one already running. The total includes both ramps: with
// a change of 0.5 s and a total of 3 s, the hold lasts 2 s, so it enters until 0.5, holds until
// 2.5 and exits until 3. An empty scale or curve falls back to minScale, inCurve or outCurve.
void TimeScaleController::SetTimescale(float changeDurationSeconds, float totalDuration, std::optional<float> timeScale,
                                       std::optional<engine::AnimationCurve> curveIn,
                                       std::optional<engine::AnimationCurve> curveOut) {
    changeDuration = changeDurationSeconds;
    effectDuration = totalDuration - 2 * changeDurationSeconds;
    fullDuration = totalDuration;
    customScale = timeScale;
    customInCurve = std::move(curveIn);
    customOutCurve = std::move(curveOut);
    timeCurrent = 0;
    lerp = 0;
    inOutState = InOutState::Enter;
}

void TimeScaleController::ResetInOut() {
    inOutState = InOutState::Off;
    customScale.reset();
    customInCurve.reset();
    customOutCurve.reset();
    timeCurrent = 0;
    lerp = 0;
}

// A manual button cancels the timed slow motion; Update then ramps on from whatever scale was
// reached.
void TimeScaleController::SlowButtonDown() {
    slowDown = true;
    ResetInOut();
}

void TimeScaleController::SlowButtonUp() { slowDown = false; }

void TimeScaleController::FastButtonDown() {
    speedUp = true;
    ResetInOut();
}

void TimeScaleController::FastButtonUp() { speedUp = false; }

void TimeScaleController::SetScreenShotState() {
    screenshotMode = !screenshotMode;
    // The game manager's answer, when one is hooked up, decides whether time stops; the local flag
    // is only the fallback here.
    const bool photoMode = gameManagerEvents.screenshotMode ? gameManagerEvents.screenshotMode() : screenshotMode;
    if (photoMode) {
        paused = true;
        prevTimescale = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
    } else {
        paused = false;
        engine::Time::SetTimeScale(prevTimescale);
    }
}

void TimeScaleController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "minScale", minScale);
    engine::Field(v, "maxScale", maxScale);
    CurveField(v, "inCurve", inCurve);
    CurveField(v, "outCurve", outCurve);
    engine::Field(v, "manualChangeDuration", manualChangeDuration);
    engine::Field(v, "effectDuration", effectDuration);
    engine::Field(v, "changeDuration", changeDuration);
    engine::Field(v, "haltSpeed", haltSpeed);
}

void TimeScaleController::Awake() { instance = this; }

void TimeScaleController::OnEnable() {
    subscriptions_.clear();  // a copy of an enabled controller must not own the original's
    auto follow = [this](engine::Event<>* event, void (TimeScaleController::*handler)()) {
        // Events that are not set are skipped. The handler captures this controller, so the id is
        // kept for OnDisable to remove it.
        if (event) subscriptions_.push_back({event, event->Add([this, handler] { (this->*handler)(); })});
    };
    follow(gameManagerEvents.onPaused, &TimeScaleController::Pause);
    follow(gameManagerEvents.onUnPaused, &TimeScaleController::UnPause);
    follow(gameManagerEvents.onScreenShotToggled, &TimeScaleController::SetScreenShotState);
    follow(&TimeControlButton::onSlowButtonDown, &TimeScaleController::SlowButtonDown);
    follow(&TimeControlButton::onSlowButtonUp, &TimeScaleController::SlowButtonUp);
    follow(&TimeControlButton::onFastButtonDown, &TimeScaleController::FastButtonDown);
    follow(&TimeControlButton::onFastButtonUp, &TimeScaleController::FastButtonUp);
}

void TimeScaleController::OnDisable() {
    for (const Subscription& s : subscriptions_) s.event->Remove(s.id);
    subscriptions_.clear();
    // Leaves the game at normal speed, whatever pause or slow motion was active.
    engine::Time::SetTimeScale(1);
}

void TimeScaleController::OnDestroy() {
    // A controller that woke later may have taken over the instance and must keep it.
    if (instance == this) instance = nullptr;
}

void TimeScaleController::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // manualChangeDuration is the time to move the scale by 1: at 0.5 s, a 0.02 s frame moves it
    // by 0.04.
    const float rate = dt / manualChangeDuration;
    float scale = engine::Time::timeScale();
    if (screenshotMode) {
        // Holding the slow button in photo mode lets time creep up towards minScale; releasing it
        // freezes time again.
        if (slowDown) {
            if (scale < minScale) engine::Time::SetTimeScale(scale + rate);
            timeCurrent += dt;
        } else {
            engine::Time::SetTimeScale(0);
        }
    } else if (paused) {
        engine::Time::SetTimeScale(0);
    } else if (halt) {
        // Halting only ever lowers the scale, stopping at haltSpeed.
        if (scale > haltSpeed) engine::Time::SetTimeScale(std::max(haltSpeed, scale - rate));
    } else if (inOutState != InOutState::Off) {
        // Reached only when not paused, so a pause also stops the slow motion's own clock.
        SlowMotionStep(dt);
    } else {
        const float target = ManualTarget();
        if (scale == target) return;
        const float s = Sign(target - scale);
        scale += s * rate;
        // A changed sign means the step passed the target, as when 0.99 + 0.04 overshoots 1.
        // Snapping to the target keeps the scale from swinging around it and lets the equality
        // test above end the ramp.
        if (Sign(target - scale) != s) scale = target;
        engine::Time::SetTimeScale(scale);
    }
}

// Advances the slow motion by one frame. timeCurrent runs through all three phases and decides
// when each ends, while lerp is the progress within a ramp.
void TimeScaleController::SlowMotionStep(float dt) {
    const float target = customScale.value_or(minScale);
    const engine::AnimationCurve& in = customInCurve ? *customInCurve : inCurve;
    const engine::AnimationCurve& out = customOutCurve ? *customOutCurve : outCurve;
    switch (inOutState) {
    case InOutState::Enter:
        if (timeCurrent < changeDuration) {
            lerp += changeDuration > 0 ? dt / changeDuration : 1;
            // The curve's 0 means normal speed and 1 the target: with a target of 0.2, a value of
            // 0.5 gives 1 - 0.8 * 0.5 = 0.6.
            engine::Time::SetTimeScale(1 + (target - 1) * Clamp01(in.Evaluate(lerp)));
        } else {
            // The exit ramp reuses lerp and needs it to start from 0.
            lerp = 0;
            inOutState = InOutState::On;
        }
        break;
    case InOutState::On:
        engine::Time::SetTimeScale(target);
        if (timeCurrent >= changeDuration + effectDuration) inOutState = InOutState::Exit;
        break;
    case InOutState::Exit:
        if (timeCurrent < fullDuration) {
            lerp += changeDuration > 0 ? dt / changeDuration : 1;
            // The out curve is read inverted, so it should fall from 1 to 0: with a target of 0.2,
            // a value of 0.25 gives 0.2 + 0.8 * 0.75 = 0.8.
            engine::Time::SetTimeScale(target + (1 - target) * Clamp01(1 - out.Evaluate(lerp)));
        } else {
            ResetInOut();
        }
        break;
    case InOutState::Off:
        break;
    }
    timeCurrent += dt;
}

// Fast wins when both buttons are held; with neither, the scale returns to 1.
float TimeScaleController::ManualTarget() const {
    if (speedUp) return maxScale;
    if (slowDown) return minScale;
    return 1;
}
