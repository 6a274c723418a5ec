#pragma once
// One tween: drives one property of its object from a start to an end value over a duration.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class FieldVisitor;
}

/// What a tween does at the end of its duration.
enum class TweenMode { Once = 1, Loop = 2, PingPong = 3 };

struct TweenNode;

/// The base of every tween. A tween is idle until it plays; a playing tween is registered with
/// the `TweenManager`, which advances it in the pass of its `updateType`. Settings are read from
/// content; everything below "run-time state" is not. A copy (`Instantiate`) starts uninitialised,
/// idle and with no listeners.
class BaseTween : public engine::Behaviour {
public:
    /// The pass that advances a tween (stored as its number).
    enum class UpdateType { Frame = 1, LateFrame = 2, PhysicsStep = 3 };

    BaseTween() = default;
    BaseTween(const BaseTween& other);
    ~BaseTween() override;
    void VisitFields(engine::FieldVisitor& v);

    /// Raised when the tween starts playing / stops playing (also at the end of a `Once` run).
    engine::Event<> onTweenStart;
    engine::Event<> onTweenStop;

    TweenMode mode = TweenMode::Once;
    UpdateType updateType = UpdateType::Frame;
    /// Seconds of one run; at 0 or below the tween never moves, applies nothing and never ends.
    float duration = 1;
    /// Play whenever the component becomes enabled.
    bool playOnAwake = true;
    /// Advance with unscaled time (runs through pause and slow motion).
    bool ignoreTimeScale = false;
    /// Return to the beginning when disabled.
    bool resetOnDisable = true;
    /// Maps progress (time / duration) to the value given to `Apply`; not clamped.
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Where a forward run starts, as a fraction of the duration.
    float startTime = 0;
    /// Start each run at a random time in [0, duration] instead.
    bool randomStart = false;

    // Run-time state.
    /// Seconds into the run, 0 to `duration`.
    float time = 0;
    bool isInit = false;
    /// The manager's node while playing, else null.
    TweenNode* tweenNode = nullptr;

    /// Once only: marks the tween initialised, idle and forward, then runs `OnInit`. Every
    /// operation below but `UpdateTime` runs it first when it has not run.
    void Init();
    /// Starts a run (from the start point of its direction) unless already playing.
    void Play();
    /// Stops a playing tween where it is (time and value stay). On a tween never initialised it
    /// first clears `playOnAwake`, so it does not start by itself later.
    void Stop();
    /// Flips the direction, then `Play` (a playing tween turns round where it is).
    void Reverse();
    /// To the beginning (forward, at `startTime`) or to the end (backward), applying that value;
    /// the playing state is kept.
    void Reset(bool beginning);
    void ResetAndPlay(bool beginning);
    /// Applies the curve at `progress` without touching time, direction or playing state.
    void SetProgress(float progress);
    /// The manager's entry point: initialise if needed, then one step.
    void UpdateTween(float deltaTime);
    /// One step of `deltaTime` seconds; nothing on an uninitialised tween or one without duration.
    void UpdateTime(float deltaTime);

    [[nodiscard]] bool isPlaying() const { return isPlaying_; }
    [[nodiscard]] bool isForward() const { return isForward_; }
    /// `time / duration`; 0 when `duration` <= 0.
    [[nodiscard]] float progress() const { return duration > 0 ? time / duration : 0.0f; }
    [[nodiscard]] bool isAtEnd() const { return time == duration; }
    [[nodiscard]] bool isAtBeginning() const { return time == 0; }
    /// At the end going forward, or at 0 going backward.
    [[nodiscard]] bool isComplete() const { return isForward_ ? time == duration : time == 0; }

protected:
    /// Sets the animated property for the curve value `value`.
    virtual void Apply(float value) = 0;
    /// Finds the component to animate (on the same object).
    virtual void OnInit() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class TweenManager;
    bool isPlaying_ = false;
    bool isForward_ = true;
};
