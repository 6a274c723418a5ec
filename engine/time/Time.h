#pragma once

namespace engine {

class Engine;

/// Frame timing, read anywhere on the main thread. Scaled ("game") time follows `timeScale`;
/// unscaled time follows the frame clock (the real clock, or 1/60 s per frame when headless).
/// Inside FixedUpdate, `deltaTime` and `time` are the fixed step's.
class Time {
public:
    /// Scaled seconds of this frame (the fixed step inside FixedUpdate).
    [[nodiscard]] static float deltaTime();
    [[nodiscard]] static float unscaledDeltaTime();
    /// The scaled delta averaged over the last frames, for steadier cameras.
    [[nodiscard]] static float smoothDeltaTime();
    /// Scaled seconds since start (the fixed clock inside FixedUpdate).
    [[nodiscard]] static float time();
    [[nodiscard]] static float unscaledTime();
    /// Unscaled seconds since start, as doubles, for waits.
    [[nodiscard]] static double timeAsDouble();
    [[nodiscard]] static double unscaledTimeAsDouble();
    [[nodiscard]] static float timeScale();
    /// 0 pauses scaled time (and the fixed steps); negative values are taken as 0.
    static void SetTimeScale(float scale);
    /// Seconds of scaled time per fixed step; 0.02 until set.
    [[nodiscard]] static float fixedDeltaTime();
    /// Throws std::invalid_argument unless `seconds` > 0.
    static void SetFixedDeltaTime(float seconds);
    [[nodiscard]] static float fixedUnscaledDeltaTime();
    [[nodiscard]] static float fixedTime();
    /// The longest frame the scaled clock takes (longer frames are cut); 1/3 s until set.
    [[nodiscard]] static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// Frames begun so far: 0 before the first frame, 1 during it.
    [[nodiscard]] static int frameCount();
    [[nodiscard]] static bool inFixedTimeStep();

private:
    friend class Engine;
    static void Reset();
    /// Starts a frame of `unscaledSeconds`.
    static void BeginFrame(double unscaledSeconds);
    /// True while another fixed step is due; advances the fixed clock and enters the step.
    static bool BeginFixedStep();
    static void EndFixedStep();
};

} // namespace engine
