#pragma once
// The swipe-and-tap zone that slides an item carousel.

#include <functional>

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class RectTransform;
}

/// A rectangle of the interface that turns drags along one axis into a slide offset `value`
/// (pointer pixels; 0 = the current item centred). Each time the slide passes one
/// `incrementSize` it asks `onDirectionIncrement` whether to move on to the next item; after a
/// release it flings and settles back to 0. Taps on its thirds navigate.
class DragInputZone : public engine::Serializable<DragInputZone>,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IPointerClickHandler {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// 0 horizontal, 1 vertical.
    int cycleAxis = 0;
    /// Pointer pixels of drag that advance one item.
    float incrementSize = 100;
    /// Smoothing time of the fling velocity after release, seconds.
    float velocityDampTime = 0.2f;
    /// Smoothing time of the settle back to the centred item, seconds.
    float incrementSettleTime = 0.2f;
    bool tapNavigation = false;
    bool reverseInput = false;

    float value = 0;
    /// Pointer pixels per frame.
    float velocity = 0;
    float refVelocity = 0;
    float refSettle = 0;
    bool dragging = false;

    /// Asked when the slide passes one increment (-1 or +1); true moves on. Default: always.
    std::function<bool(int)> onDirectionIncrement = [](int) { return true; };
    /// A tap on the middle third.
    std::function<void()> onFocusClick;
    /// A tap outside the middle third: -1 first third, +1 last third.
    std::function<void(int)> onShiftClick;

    [[nodiscard]] int axis() const { return cycleAxis; }
    /// value / incrementSize * 0.5: about -0.5 to 0.5 between item changes.
    [[nodiscard]] float progression() const { return value / incrementSize * 0.5f; }
    /// The zone's lower edge along the axis, in screen pixels.
    [[nodiscard]] float posZero() const;
    /// A third of the zone's size along the axis.
    [[nodiscard]] float third() const;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void Update() override;

private:
    [[nodiscard]] float AxisDelta(const engine::PointerEventData& data) const;
    engine::Ref<engine::RectTransform> rect_;
};
