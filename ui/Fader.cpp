/*
 * Runs a fade as a routine that steps a level from 1 to 0 or from 0 to 1 and writes it to the
 * image's alpha and, if asked, inversely to the listener's volume. Both public starts meet in one
 * function that first finishes a running fade. A normal end and an abort pass through the same
 * completion step, which clears the busy flag before it runs the callback.
 */
#include "ui/Fader.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/routines/Wait.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"

namespace {

constexpr float kMaxStep = 1.0f / 30.0f;  // a stalled frame advances a fade by at most this
constexpr int kBlackFrames = 3;

bool SoundOn() { return AudioManager::instance != nullptr && AudioManager::IsSoundEnabled(); }

} // namespace

// Only the base is copied; the running fade, its callback and its handle stay behind and the
// members take their defaults.
Fader::Fader(const Fader& other) : engine::Serializable<Fader>(other) {}

Fader::~Fader() = default;

void Fader::Awake() {
    instance = this;
    image_ = gameObject().GetComponent<engine::UIImage>();
    if (engine::UIImage* image = image_.get()) image->SetEnabled(false);
}

void Fader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Fader::SetOverlay(float value) {
    level_ = value;
    if (engine::UIImage* image = image_.get()) image->SetColor(engine::Color(0, 0, 0, value));
}

void Fader::SetVolume(float fadeValue) const {
    if (fadeVolume_ && SoundOn()) engine::AudioListener::SetVolume(1 - fadeValue);
}

void Fader::SetFadeLevel(float value) {
    SetOverlay(value);
    if (engine::UIImage* image = image_.get()) image->SetEnabled(value > 0);
    SetVolume(value);
}

engine::RoutineHandle Fader::FadeIn(float fadeTime, bool fadeSound, std::function<void()> onComplete) {
    return StartFade(true, fadeTime, fadeSound, std::move(onComplete));
}

engine::RoutineHandle Fader::FadeOut(float fadeTime, bool fadeSound, std::function<void()> onComplete) {
    return StartFade(false, fadeTime, fadeSound, std::move(onComplete));
}

engine::RoutineHandle Fader::StartFade(bool in, float fadeTime, bool fadeSound, std::function<void()> onComplete) {
    // Must come first: it reads the previous direction and callback, which the next lines replace.
    AbortFadeInProgress();
    fadeIn_ = in;
    onCompleteCB_ = std::move(onComplete);
    fadeInProgress_ = true;
    fadeVolume_ = fadeSound;
    SetFadeLevel(in ? 1.0f : 0.0f);
    // A fade-out begins at level 0, for which SetFadeLevel has just switched the image off.
    if (engine::UIImage* image = image_.get()) image->SetEnabled(true);
    routine_ = StartRoutine(Fade(fadeTime));
    return routine_;
}

engine::Routine Fader::Fade(float fadeTime) {
    float progress = 0;
    fadeInProgress_ = true;
    if (fadeIn_)
        for (int i = 0; i < kBlackFrames; ++i) co_await engine::NextFrame();
    do {
        const float dt = std::min(engine::Time::unscaledDeltaTime(), kMaxStep);
        progress = fadeTime > 0 ? std::min(progress + dt / fadeTime, 1.0f) : 1.0f;
        const float fadeValue = fadeIn_ ? 1 - progress : progress;
        SetVolume(fadeValue);
        SetOverlay(fadeValue);
        // Waiting after each step leaves the end level in place for a frame before the loop exits.
        co_await engine::NextFrame();
    } while (progress < 1);
    if (!fadeIn_)
        for (int i = 0; i < kBlackFrames; ++i) co_await engine::NextFrame();
    if (fadeIn_)
        if (engine::UIImage* image = image_.get()) image->SetEnabled(false);
    Complete();
}

void Fader::Complete() {
    fadeInProgress_ = false;
    if (onCompleteCB_) {
        // Moved out and cleared first, so that a callback starting another fade does not have its
        // new callback wiped.
        std::function<void()> callback = std::move(onCompleteCB_);
        onCompleteCB_ = nullptr;
        callback();
    }
}

void Fader::AbortFadeInProgress() {
    if (!fadeInProgress_) return;
    StopAllRoutines();
    SetFadeLevel(fadeIn_ ? 0.0f : 1.0f);
    Complete();
}
