#pragma once
// The full-screen black overlay that covers scene changes.

#include <functional>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

namespace engine {
class UIImage;
}

/// Fades the view (the interface image on its own object, when there is one) and optionally
/// the audio listener's volume to black and back, in unscaled time with each step capped at
/// 1/30 s. A fade-in holds black for three frames first; a fade-out holds black for three
/// frames after. Starting a fade first completes the running one, callback included.
class Fader : public engine::Serializable<Fader> {
public:
    Fader() = default;
    Fader(const Fader& other);
    ~Fader() override;
    void VisitFields(engine::FieldVisitor&) {}

    static inline Fader* instance = nullptr;

    /// From black to clear over `fadeTime` seconds; `onComplete` may be empty.
    engine::RoutineHandle FadeIn(float fadeTime, bool fadeSound, std::function<void()> onComplete = {});
    /// From clear to black over `fadeTime` seconds.
    engine::RoutineHandle FadeOut(float fadeTime, bool fadeSound, std::function<void()> onComplete = {});
    /// Ends a running fade at once at its end level and runs its callback; nothing otherwise.
    void AbortFadeInProgress();
    /// Overlay black with alpha `value` (image on only above 0), and the listener volume
    /// 1 - `value` when the fade drives the sound and the sound is on.
    void SetFadeLevel(float value);

    [[nodiscard]] bool fadeInProgress() const { return fadeInProgress_; }
    [[nodiscard]] bool fadeIn() const { return fadeIn_; }
    /// The overlay level: 0 clear to 1 black.
    [[nodiscard]] float blackness() const { return level_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::RoutineHandle StartFade(bool in, float fadeTime, bool fadeSound, std::function<void()> onComplete);
    engine::Routine Fade(float fadeTime);
    void SetOverlay(float value);
    void SetVolume(float fadeValue) const;
    void Complete();

    engine::Ref<engine::UIImage> image_;
    bool fadeInProgress_ = false;
    bool fadeIn_ = false;
    bool fadeVolume_ = true;
    std::function<void()> onCompleteCB_;
    engine::RoutineHandle routine_;
    float level_ = 0;
};
