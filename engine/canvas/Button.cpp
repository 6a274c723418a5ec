/*
 * Turns left clicks and submits into a button's `onClick` or a flip of a toggle's state, ignoring
 * both while the component is disabled or not interactable. Every change of a toggle goes through
 * `Set`, which keeps the state, the mark graphic and the notification in step.
 */
#include "engine/canvas/Button.h"

#include "engine/canvas/EventData.h"
#include "engine/canvas/Graphic.h"
#include "engine/resources/Fields.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnSubmit(BaseEventData& data) {
    (void)data;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    Field(v, "graphic", graphic);
    Field(v, "isOn", isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Passes the current state, so nothing changes and no event fires; the call only brings the
    // mark in line with a loaded `isOn_`.
    Set(isOn_, false);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    const bool changed = isOn_ != on;
    // Stored before the callback runs, so a listener that reads `isOn()` gets the new state.
    isOn_ = on;
    if (Graphic* mark = graphic.get()) mark->SetEnabled(on);
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData& data) {
    (void)data;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

Button::~Button() = default;

Toggle::~Toggle() = default;

} // namespace engine
