/*
 * Accumulates pointer movement into a signed offset during a drag and afterwards smooths the
 * leftover speed and the offset towards zero. The same per-frame step tests the offset against the
 * increment and lets a callback accept or refuse the change of item. Clicks take a separate path
 * that compares the pointer position with thirds of the rectangle.
 */
#include "ui/DragInputZone.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/canvas/EventData.h"
#include "engine/canvas/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void DragInputZone::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "cycleAxis", cycleAxis);
    engine::Field(v, "incrementSize", incrementSize);
    engine::Field(v, "velocityDampTime", velocityDampTime);
    engine::Field(v, "incrementSettleTime", incrementSettleTime);
    engine::Field(v, "tapNavigation", tapNavigation);
    engine::Field(v, "reverseInput", reverseInput);
}

void DragInputZone::Awake() { rect_ = gameObject().GetComponent<engine::RectTransform>(); }

float DragInputZone::AxisDelta(const engine::PointerEventData& data) const {
    const float d = data.delta[cycleAxis == 0 ? 0 : 1];
    return reverseInput ? d : -d;
}

void DragInputZone::OnBeginDrag(engine::PointerEventData&) { dragging = true; }

void DragInputZone::OnDrag(engine::PointerEventData& data) { value += AxisDelta(data); }

void DragInputZone::OnEndDrag(engine::PointerEventData& data) {
    // The last movement seeds the fling that the next update begins to damp.
    velocity = AxisDelta(data);
    dragging = false;
}

void DragInputZone::Update() {
    constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    const float dt = engine::Time::deltaTime();
    if (!dragging) {
        velocity = engine::Mathf::SmoothDamp(velocity, 0, refVelocity, velocityDampTime, kNoLimit, dt);
        // The remaining speed is added before damping, so a quick release can still carry the
        // offset past an increment.
        value = engine::Mathf::SmoothDamp(velocity + value, 0, refSettle, incrementSettleTime, kNoLimit, dt);
    }
    if (std::fabs(value) > incrementSize) {
        const int direction = value < 0 ? -1 : 1;
        // An accepted change moves the offset to the other side: with a size of 100, 105 becomes
        // -95 and the slide runs on to 0. A refusal or an empty callback holds it at 100.
        if (onDirectionIncrement && onDirectionIncrement(direction))
            value -= 2 * incrementSize * static_cast<float>(direction);
        else
            value = std::clamp(value, -incrementSize, incrementSize);
    }
}

float DragInputZone::posZero() const {
    if (!rect_) return 0;
    const int a = cycleAxis == 0 ? 0 : 1;
    const glm::vec2 size = rect_->rect().size();
    return rect_->transform().position()[a] - 0.5f * size[a];
}

float DragInputZone::third() const {
    if (!rect_) return 0;
    return rect_->rect().size()[cycleAxis == 0 ? 0 : 1] / 3.0f;
}

void DragInputZone::OnPointerClick(engine::PointerEventData& data) {
    if (!tapNavigation || dragging) return;
    const float t = third();
    if (t <= 0) return;
    // With a 300-pixel zone starting at 350, a tap at 600 gives floor(250 / 100) = 2, reported as
    // +1.
    const int k = static_cast<int>(std::floor((data.position[cycleAxis == 0 ? 0 : 1] - posZero()) / t));
    if (k == 1) {
        if (onFocusClick) onFocusClick();
    } else if (onShiftClick) {
        onShiftClick(k - 1);
    }
}
