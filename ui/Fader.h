#pragma once

#include <functional>

#include "engine/resources/Serializable.h"

/// Fades the view (and optionally the audio) to black and back, in unscaled time.
class Fader : public engine::Serializable<Fader> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline Fader* instance = nullptr;

    /// Cancels a running fade, sets full black and fades to clear over `fadeTime` seconds of
    /// unscaled time, then runs `onComplete` (may be empty).
    void FadeIn(float fadeTime, bool fadeSound, std::function<void()> onComplete = {});
    /// Cancels a running fade and fades from clear to black over `fadeTime` seconds of unscaled
    /// time, then runs `onComplete`.
    void FadeOut(float fadeTime, bool fadeSound, std::function<void()> onComplete);

    /// 0 clear to 1 black.
    [[nodiscard]] float blackness() const { return blackness_; }

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    engine::Routine Fade(float from, float to, float fadeTime, std::function<void()> onComplete);
    engine::RoutineHandle running_;
    float blackness_ = 0;
};
