/*
 * Polls GetValue each frame and moves a shown integer towards it. targetValue is the last value
 * read, valueCounter the damped float on its way there, and currentValue the integer last written
 * to the text. Subclasses supply GetValue and may hook Enabled, Disabled and Updated;
 * SetValueImmediate bypasses the damping.
 */
#include "ui/UIItemValue.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

// Copies the settings only: the counter values restart at -1, and Awake looks up the animator and
// delta text for the copy.
UIItemValue::UIItemValue(const UIItemValue& other)
    : engine::Behaviour(other),
      UIText(other.UIText),
      dampSpeed(other.dampSpeed),
      animateChanges(other.animateChanges) {}

UIItemValue::~UIItemValue() = default;

void UIItemValue::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "UIText", UIText);
    engine::Field(v, "dampSpeed", dampSpeed);
    engine::Field(v, "animateChanges", animateChanges);
}

void UIItemValue::Awake() {
    if (!UIText) UIText = gameObject().GetComponent<engine::Text>();
    if (!animateChanges) return;
    animator_ = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (animator_) deltaText_ = animator_->gameObject().GetComponentInChildren<engine::Text>(true);
}

void UIItemValue::SetValueImmediate(int value) {
    if (value == currentValue) return;
    // All three values move together so that no damping is left over for Update.
    currentValue = targetValue = value;
    valueCounter = static_cast<float>(value);
    Refresh(value);
    Updated();
}

void UIItemValue::AnimateImmediate(int value) {
    if (animateChanges) Animate(value);
}

void UIItemValue::Animate(int delta) {
    // 5 reads "+5" and -3 reads "-3"; zero counts as a subtraction.
    if (engine::Text* text = deltaText_.get()) text->SetText(delta >= 1 ? "+" + std::to_string(delta) : std::to_string(delta));
    if (engine::Animator* animator = animator_.get()) animator->SetTrigger(delta >= 1 ? "Add" : "Subtract");
}

void UIItemValue::Refresh(int value) {
    if (engine::Text* text = UIText.get()) text->SetText(std::to_string(value));
}

void UIItemValue::OnEnable() {
    // Runs before GetValue so that a subclass can prepare its state first. The value is then taken
    // over without damping, animation or a call to Updated.
    Enabled();
    const int v = GetValue();
    valueCounter = static_cast<float>(v);
    currentValue = targetValue = v;
    Refresh(v);
}

void UIItemValue::OnDisable() { Disabled(); }

void UIItemValue::Update() {
    const int target = GetValue();
    if (target != targetValue) {
        // A negative old target means no value was known yet, so the first real one is not
        // announced as a gain.
        if (targetValue >= 0 && animateChanges) Animate(target - targetValue);
        targetValue = target;
        Updated();
    }
    if (targetValue == currentValue) return;
    const auto goal = static_cast<float>(targetValue);
    valueCounter = engine::Mathf::SmoothDamp(valueCounter, goal, dampVelocity, dampSpeed,
                                             std::numeric_limits<float>::infinity(), engine::Time::fixedUnscaledDeltaTime());
    // The cast below cuts towards zero, so a rise to 100 would linger at 99; at 99.8 the snap
    // makes it 100.
    if (std::fabs(valueCounter - goal) < VALUE_THRESHOLD) valueCounter = goal;
    const int shown = static_cast<int>(valueCounter);  // towards zero
    if (shown != currentValue) {
        currentValue = shown;
        Refresh(shown);
    }
}
