/*
 * Moves `time` along the duration and hands the curve's value at that point to the derived class
 * through `Apply`. `Play` registers the tween with the `TweenManager` and keeps the node it
 * returns; `Stop` gives that node back. `UpdateTime` settles the end of a run before it applies,
 * so the curve sees time that is already wrapped or turned round.
 */
#include "ui/BaseTween.h"

#include <cmath>

#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "ui/CurveField.h"
#include "ui/TweenManager.h"

// The node and the playing flag belong to the original's registration, so they are left at their
// defaults; a copy holding them could stop the other tween.
BaseTween::BaseTween(const BaseTween& other)
    : engine::Behaviour(other),
      mode(other.mode),
      updateType(other.updateType),
      duration(other.duration),
      playOnAwake(other.playOnAwake),
      ignoreTimeScale(other.ignoreTimeScale),
      resetOnDisable(other.resetOnDisable),
      curve(other.curve),
      startTime(other.startTime),
      randomStart(other.randomStart),
      time(other.time) {}

BaseTween::~BaseTween() = default;

void BaseTween::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "mode", mode);
    engine::Field(v, "updateType", updateType);
    engine::Field(v, "duration", duration);
    engine::Field(v, "playOnAwake", playOnAwake);
    engine::Field(v, "ignoreTimeScale", ignoreTimeScale);
    engine::Field(v, "resetOnDisable", resetOnDisable);
    CurveField(v, "curve", curve);
    engine::Field(v, "startTime", startTime);
    engine::Field(v, "randomStart", randomStart);
}

void BaseTween::Init() {
    if (isInit) return;
    // Set before `OnInit`, so an override that calls `Play` or `Reset` does not enter here again.
    isInit = true;
    isPlaying_ = false;
    isForward_ = true;
    OnInit();
}

void BaseTween::Play() {
    Init();
    if (isPlaying_) return;
    if (randomStart) time = engine::Random::Range(0.0f, duration);
    else time = isForward_ ? startTime * duration : duration;
    isPlaying_ = true;
    tweenNode = TweenManager::Play(*this);
    onTweenStart.Invoke();
}

void BaseTween::Stop() {
    if (!isInit) {
        playOnAwake = false;
        Init();
    }
    if (!isPlaying_) return;
    isPlaying_ = false;
    TweenManager::Stop(tweenNode);
    tweenNode = nullptr;
    onTweenStop.Invoke();
}

void BaseTween::Reverse() {
    Init();
    isForward_ = !isForward_;
    Play();
}

void BaseTween::Reset(bool beginning) {
    Init();
    if (beginning) {
        time = startTime * duration;
        isForward_ = true;
    } else {
        time = duration;
        isForward_ = false;
    }
    UpdateTime(0);
}

void BaseTween::ResetAndPlay(bool beginning) {
    Reset(beginning);
    Play();
}

void BaseTween::SetProgress(float value) {
    Init();
    Apply(curve.Evaluate(value));
}

void BaseTween::UpdateTween(float deltaTime) {
    Init();
    UpdateTime(deltaTime);
}

void BaseTween::UpdateTime(float deltaTime) {
    if (!isInit || duration <= 0) return;
    bool ended;
    if (isForward_) {
        time += deltaTime;
        ended = time >= duration;
    } else {
        time -= deltaTime;
        ended = time <= 0;
    }
    if (ended) {
        switch (mode) {
        case TweenMode::Once:
            time = isForward_ ? duration : 0.0f;
            // The stop event is raised before the `Apply` below: listeners find `time` at the end
            // but the final value not yet applied.
            Stop();
            break;
        case TweenMode::Loop:
            // With a duration of 1, 1.2 wraps to 0.2; going backward, -0.1 keeps its sign in fmod
            // and becomes 0.9.
            time = std::fmod(time, duration);
            if (time < 0) time += duration;
            break;
        case TweenMode::PingPong: {
            const float overshoot = std::fmod(time, duration);
            // Reflects the overshoot: with a duration of 1, 1.2 turns round at 0.8 and -0.2 at
            // 0.2.
            time = isForward_ ? duration - overshoot : -overshoot;
            isForward_ = !isForward_;
            // Returns at once for a playing tween, so turning round raises no start event.
            Play();
            break;
        }
        }
    }
    Apply(curve.Evaluate(time / duration));
}

void BaseTween::OnEnable() {
    if (playOnAwake) Play();
}

void BaseTween::OnDisable() {
    if (resetOnDisable) Reset(true);
    if (isPlaying_) Stop();
}
