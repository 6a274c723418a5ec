#include "ui/Fader.h"

#include "engine/routines/Wait.h"
#include "engine/time/Time.h"

void Fader::FadeIn(float fadeTime, bool fadeSound, std::function<void()> onComplete) {
    (void)fadeSound;
    StopRoutine(running_);
    running_ = StartRoutine(Fade(1, 0, fadeTime, std::move(onComplete)));
}

void Fader::FadeOut(float fadeTime, bool fadeSound, std::function<void()> onComplete) {
    (void)fadeSound;
    StopRoutine(running_);
    running_ = StartRoutine(Fade(0, 1, fadeTime, std::move(onComplete)));
}

engine::Routine Fader::Fade(float from, float to, float fadeTime, std::function<void()> onComplete) {
    blackness_ = from;
    for (float t = 0; t < fadeTime; t += engine::Time::unscaledDeltaTime()) {
        blackness_ = from + (to - from) * (t / fadeTime);
        co_await engine::NextFrame();
    }
    blackness_ = to;
    if (onComplete) onComplete();
}
