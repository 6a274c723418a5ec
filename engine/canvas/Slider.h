#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"

namespace engine {

class RectTransform;

/// A value between `minValue` and `maxValue` set by dragging along the control, or by the left
/// and right moves of keys and gamepads (one step: 1 with `wholeNumbers`, else a tenth of the
/// range); up and down moves navigate as usual. The fill (`fillRect`) stretches from the left
/// edge to the value and the handle (`handleRect`) stands at it.
class Slider final : public Serializable<Slider, Selectable>,
                     public IInitializePotentialDragHandler,
                     public IDragHandler {
public:
    ~Slider() override;
    void VisitFields(FieldVisitor& v);

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Values are rounded to whole numbers.
    bool wholeNumbers = false;
    /// Told the new value whenever it changes (not by `SetValueWithoutNotify`).
    UIEvent<float> onValueChanged;

    [[nodiscard]] float value() const { return value_; }
    /// Clamped to the range (and rounded with `wholeNumbers`).
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range, 0 to 1.
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnMove(AxisEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    [[nodiscard]] float Clamp(float value) const;
    void UpdateVisuals();
    /// Moves the value to where the pointer is along the control.
    void UpdateDrag(const PointerEventData& data);
    float value_ = 0.0f;
};

} // namespace engine
