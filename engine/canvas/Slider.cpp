/*
 * Every change of value ends in Set, which limits the number, stores it, moves the fill and handle
 * anchors, and only then tells listeners. Pointer presses and drags become a fraction of the
 * control's own rectangle, side moves become signed steps, and both pass through SetValue. The
 * visuals are driven by the normalized fraction alone.
 */
#include "engine/canvas/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/EventData.h"
#include "engine/canvas/RectTransform.h"
#include "engine/resources/Fields.h"

namespace engine {

Slider::~Slider() = default;

void Slider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    Field(v, "fillRect", fillRect);
    Field(v, "handleRect", handleRect);
    Field(v, "minValue", minValue);
    Field(v, "maxValue", maxValue);
    Field(v, "wholeNumbers", wholeNumbers);
    Field(v, "value", value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Field loading writes the value without Clamp, so it is brought into range here and the
    // anchors are placed, with no event sent.
    Set(value_, false);
}

float Slider::Clamp(float value) const {
    // The limits are sorted because std::clamp needs low before high, and minValue may be the
    // larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    const float next = Clamp(value);
    const bool changed = next != value_;
    value_ = next;
    // Runs even when the value is unchanged, since the limits may have moved the fraction. It also
    // precedes the event, so listeners see finished state.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. A reversed range works: from 10 to 0, a value of 7.5
    // gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->SetAnchorMin({0.0f, fill->anchorMin().y});
        fill->SetAnchorMax({t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->SetAnchorMin({t, handle->anchorMin().y});
        handle->SetAnchorMax({t, handle->anchorMax().y});
    }
}

void Slider::UpdateDrag(const PointerEventData& data) {
    const RectTransform* area = gameObject().GetComponent<RectTransform>();
    glm::vec2 local{0.0f};
    if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, data.position, data.pressEventCamera(), local))
        return;
    const Rect r = area->rect();
    if (r.width <= 0.0f) return;
    // Local x is measured from the same origin as the rectangle: with x -100 and width 200, a
    // local 50 gives 150 / 200 = 0.75.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == PointerEventData::InputButton::Left && IsInteractable()) UpdateDrag(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
    if (data.button == PointerEventData::InputButton::Left && IsInteractable()) UpdateDrag(data);
}

void Slider::OnMove(AxisEventData& data) {
    if (!IsInteractable() || (data.moveDir != MoveDirection::Left && data.moveDir != MoveDirection::Right)) {
        Selectable::OnMove(data);
        return;
    }
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value_ + (data.moveDir == MoveDirection::Right ? step : -step));
}

} // namespace engine
