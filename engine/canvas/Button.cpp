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
    Field(v, "group", group);
    Field(v, "isOn", isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    Set(isOn_, false);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group.get();
    // In a group that forbids it, the toggle that is on stays on.
    if (!on && isOn_ && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool another = false;
        for (Toggle* t : g->toggles()) another = another || (t != this && t->isOn());
        if (!another) on = true;
    }
    const bool changed = isOn_ != on;
    isOn_ = on;
    if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(*this);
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

void ToggleGroup::VisitFields(FieldVisitor& v) { Field(v, "allowSwitchOff", allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Selectable* s : Selectable::allSelectables())
        if (auto* t = dynamic_cast<Toggle*>(s); t && t->group.get() == this) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    for (Toggle* t : toggles())
        if (t != &toggle && t->isOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

Button::~Button() = default;

Toggle::~Toggle() = default;

ToggleGroup::~ToggleGroup() = default;

} // namespace engine
