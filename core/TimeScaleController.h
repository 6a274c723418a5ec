#pragma once

#include <functional>
#include <optional>

#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// The only owner of the engine's time scale while the game runs: pause and photo mode hold it
/// at 0, the tutorial's halt ramps it down to a floor, timed slow motions ease in, hold and ease
/// out, and the slow and fast buttons ramp it while held. It works in unscaled time, so its own
/// timing does not depend on the scale it sets. Precedence: photo mode, pause, halt, slow
/// motion, buttons. Main thread only.
class TimeScaleController : public engine::Serializable<TimeScaleController> {
public:
    enum class InOutState { Off = 0, Enter = 1, On = 2, Exit = 3 };

    /// The game manager's events the controller follows while enabled. The game manager fills
    /// them when it is created; empty entries are not followed.
    struct GameManagerEvents {
        engine::Event<>* onPaused = nullptr;
        engine::Event<>* onUnPaused = nullptr;
        engine::Event<>* onScreenShotToggled = nullptr;
        /// The game manager's photo-mode flag after a toggle; without it the controller's own
        /// flag decides.
        std::function<bool()> screenshotMode;
    };
    static GameManagerEvents gameManagerEvents;

    /// The most recently created controller; null once it is destroyed.
    static inline TimeScaleController* instance = nullptr;

    /// Slowest manual scale and default slow-motion target.
    float minScale = 0.25f;
    /// Fastest manual scale.
    float maxScale = 2.0f;
    /// Default ease shapes (ease-in from 0 to 1, ease-out from 1 to 0, over 0..1).
    engine::AnimationCurve inCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve outCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    /// Seconds for a full unit of scale change when ramping.
    float manualChangeDuration = 0.5f;
    /// Unscaled seconds since the slow motion began.
    float timeCurrent = 0;
    /// Total slow-motion time, seconds.
    float fullDuration = 0;
    /// Hold time, seconds (negative when the total is shorter than both eases).
    float effectDuration = 1.5f;
    /// Ease-in and ease-out time, seconds.
    float changeDuration = 0.25f;
    /// Progress 0..1 of the current ease.
    float lerp = 0;
    InOutState inOutState = InOutState::Off;
    /// The scale a pause restores; 1 until a pause remembers another.
    float prevTimescale = 1;
    bool paused = false;
    bool screenshotMode = false;
    /// The slow or fast button is held.
    bool slowDown = false;
    bool speedUp = false;
    /// The tutorial halts the game: the scale ramps down to `haltSpeed`.
    bool halt = false;
    float haltSpeed = 0;
    /// Target of the current slow motion; none means `minScale`.
    std::optional<float> customScale;
    /// Ease shapes of the current slow motion; none means `inCurve` / `outCurve`.
    std::optional<engine::AnimationCurve> customInCurve;
    std::optional<engine::AnimationCurve> customOutCurve;

    /// Holds time at 0, remembering the current scale.
    void Pause();
    /// Restores the remembered scale.
    void UnPause();
    [[nodiscard]] bool isPaused() const { return paused; }
    /// Starts (or restarts) a timed slow motion: `changeDuration` seconds of ease-in to
    /// `timeScale` (none: `minScale`), a hold, and an ease-out back to 1, `totalDuration` seconds
    /// in all, in unscaled time.
    void SetTimescale(float changeDuration, float totalDuration, std::optional<float> timeScale = std::nullopt,
                      std::optional<engine::AnimationCurve> curveIn = std::nullopt,
                      std::optional<engine::AnimationCurve> curveOut = std::nullopt);
    /// Ends any slow motion at once (the buttons' ramp takes over).
    void ResetInOut();
    void SlowButtonDown();
    void SlowButtonUp();
    void FastButtonDown();
    void FastButtonUp();
    /// The game manager's photo mode was toggled: flips `screenshotMode` and holds time at 0
    /// while it is on, restoring the remembered scale when it goes off.
    void SetScreenShotState();

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SlowMotionStep(float dt);
    [[nodiscard]] float ManualTarget() const;

    struct Subscription {
        engine::Event<>* event = nullptr;
        int id = 0;
    };
    std::vector<Subscription> subscriptions_;
};
