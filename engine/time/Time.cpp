/*
 * Keeps one set of frame clocks in a file-local State that the static Time methods read and write
 * without locking. BeginFrame advances the unscaled and scaled clocks; BeginFixedStep then moves
 * the fixed clock toward scaled time one step per successful call, and EndFixedStep closes each
 * step. While a step is open, the getters for delta and current scaled time answer with the fixed
 * step's values.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace engine {

namespace {
constexpr int kSmoothFrames = 8;

struct State {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float delta = 0, unscaledDelta = 0, smoothDelta = 0;
    float scale = 1, fixedDelta = 0.02f, maxDelta = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixed = false;
    std::array<float, kSmoothFrames> history{};
    int historyCount = 0;
};
State s;
} // namespace

float Time::deltaTime() { return s.inFixed ? s.fixedDelta : s.delta; }
float Time::unscaledDeltaTime() { return s.inFixed ? fixedUnscaledDeltaTime() : s.unscaledDelta; }
float Time::smoothDeltaTime() { return s.smoothDelta; }
float Time::time() { return static_cast<float>(s.inFixed ? s.fixedTime : s.time); }
float Time::unscaledTime() { return static_cast<float>(s.unscaledTime); }
double Time::timeAsDouble() { return s.inFixed ? s.fixedTime : s.time; }
double Time::unscaledTimeAsDouble() { return s.unscaledTime; }
float Time::timeScale() { return s.scale; }
void Time::SetTimeScale(float scale) { s.scale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return s.fixedDelta; }
// A step covers fixedDelta of scaled time, so unscaled it lasts longer in slow motion: 0.02 s at
// scale 0.5 gives 0.04 s. Scale 0 returns the plain step to avoid dividing by zero.
float Time::fixedUnscaledDeltaTime() { return s.scale > 0 ? s.fixedDelta / s.scale : s.fixedDelta; }
float Time::fixedTime() { return static_cast<float>(s.fixedTime); }
float Time::maximumDeltaTime() { return s.maxDelta; }
int Time::frameCount() { return s.frameCount; }
bool Time::inFixedTimeStep() { return s.inFixed; }

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0)) throw std::invalid_argument("the fixed time step must be above 0 s");
    s.fixedDelta = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0)) throw std::invalid_argument("the maximum frame time must be above 0 s");
    s.maxDelta = seconds;
}

void Time::Reset() { s = State{}; }

void Time::BeginFrame(double unscaledSeconds) {
    unscaledSeconds = std::max(0.0, unscaledSeconds);
    ++s.frameCount;
    s.unscaledDelta = static_cast<float>(unscaledSeconds);
    s.unscaledTime += unscaledSeconds;
    // The cut comes before scaling: a 1 s frame at scale 0.5 with the default limit adds about
    // 0.167 s here, while the unscaled clock takes the full second.
    s.delta = std::min(s.unscaledDelta, s.maxDelta) * s.scale;
    s.time += s.delta;
    // Used as a ring: the ninth frame overwrites slot 0. Until eight frames are in, n keeps unused
    // slots out of the average.
    s.history[s.historyCount % kSmoothFrames] = s.delta;
    ++s.historyCount;
    const int n = std::min(s.historyCount, kSmoothFrames);
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += s.history[i];
    s.smoothDelta = sum / static_cast<float>(n);
}

// With a 0.02 s step and scaled time at 0.05 s, two calls succeed and the third returns false; the
// remaining 0.01 s carries over to the next frame.
bool Time::BeginFixedStep() {
    // A small tolerance keeps a 1/30 s step from slipping a frame through rounding.
    if (s.fixedTime + s.fixedDelta > s.time + 1e-9) return false;
    s.fixedTime += s.fixedDelta;
    s.inFixed = true;
    return true;
}

void Time::EndFixedStep() { s.inFixed = false; }

} // namespace engine
