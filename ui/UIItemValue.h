#pragma once
// An integer counter in a text field that damps towards its value.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Animator;
class Text;
}

/// The base of the interface's counters: each frame it reads `GetValue`, damps the shown
/// number towards it (a critically damped spring stepped by the fixed physics step in
/// unscaled time) and can play a gain or loss animation ("Add" / "Subtract" with "+{0}").
class UIItemValue : public engine::Behaviour {
public:
    UIItemValue() = default;
    UIItemValue(const UIItemValue& other);
    ~UIItemValue() override;
    void VisitFields(engine::FieldVisitor& v);

    /// Distance below which the damped value snaps to the target.
    static constexpr float VALUE_THRESHOLD = 0.3f;

    /// The text showing the number (its own object's text when unset).
    engine::Ref<engine::Text> UIText;
    float valueCounter = -1;
    int currentValue = -1;
    int targetValue = -1;
    /// Smooth time of the damping, seconds.
    float dampSpeed = 0.3f;
    float dampVelocity = 0;
    /// Play the change animation (the first animator below, and the first text below it).
    bool animateChanges = false;

    /// Shows `value` at once (no damping); nothing when it is already shown.
    void SetValueImmediate(int value);
    /// Plays the change animation for `value` when `animateChanges` is set.
    void AnimateImmediate(int value);
    /// The change animation for a delta.
    void Animate(int delta);
    /// Writes `value` into the text as a plain number.
    void Refresh(int value);

protected:
    /// The value to show.
    [[nodiscard]] virtual int GetValue() = 0;
    /// A new target was taken, or a value set at once.
    virtual void Updated() {}
    virtual void Enabled() {}
    virtual void Disabled() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Text> deltaText_;
};
