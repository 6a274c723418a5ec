/*
 * Moves a content rect within a view rect in answer to drags, the wheel, code and leftover
 * velocity. Movement goes through SetContentPosition, which honours the axis switches and raises
 * onValueChanged, while Overshoot measures how far a planned position leaves the view uncovered. A
 * drag stores its starting pointer and content positions in OnBeginDrag, and OnDrag works from
 * those. LateUpdate measures velocity while the drag lasts, then uses it to glide or spring back
 * once OnEndDrag clears `dragging_`.
 */
#include "engine/canvas/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/canvas/EventData.h"
#include "engine/canvas/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace engine {

void ScrollRect::VisitFields(FieldVisitor& v) {
    Field(v, "content", content);
    Field(v, "viewport", viewport);
    Field(v, "horizontal", horizontal);
    Field(v, "vertical", vertical);
    Field(v, "movementType", movementType);
    Field(v, "elasticity", elasticity);
    Field(v, "inertia", inertia);
    Field(v, "decelerationRate", decelerationRate);
    Field(v, "scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* view = viewRect();
    // With no content or view the result is an empty rect, so callers check for both where that
    // would mislead.
    if (!c || !view) return {};
    glm::vec2 low(1e30f), high(-1e30f);
    for (const glm::vec3& corner : c->GetWorldCorners()) {
        // The box is aligned to the view's axes, so content rotated against the view yields a
        // larger box than its own rect.
        const glm::vec2 p(view->transform().InverseTransformPoint(corner));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

// `delta` shifts the measured bounds, so a position can be tested before it is written. For a view
// from -50 to 50 and content from -80 to 20 on an axis, the upper gap gives an offset of 30.
glm::vec2 ScrollRect::Overshoot(glm::vec2 delta) const {
    RectTransform* view = viewRect();
    if (!view) return glm::vec2(0.0f);
    Rect bounds = ContentBounds();
    bounds.x += delta.x;
    bounds.y += delta.y;
    const Rect v = view->rect();
    glm::vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float bMin = bounds.min()[axis], bMax = bounds.max()[axis];
        const float vMin = v.min()[axis], vMax = v.max()[axis];
        // Content smaller than the view keeps to its top (y) / left (x) edge.
        if (bMax - bMin < vMax - vMin) {
            offset[axis] = axis == 0 ? vMin - bMin : vMax - bMax;
        } else if (bMin > vMin) {
            offset[axis] = vMin - bMin;
        } else if (bMax < vMax) {
            offset[axis] = vMax - bMax;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 p = c->anchoredPosition();
    // A locked axis keeps its present value, whatever the caller computed for it.
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
    // Without a real change no event is raised, so LateUpdate can call this each frame without
    // flooding listeners.
    if (p == c->anchoredPosition()) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

glm::vec2 ScrollRect::normalizedPosition() const {
    RectTransform* view = viewRect();
    if (!content.get() || !view) return glm::vec2(0.0f);
    const Rect b = ContentBounds();
    const Rect v = view->rect();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float room = b.size()[axis] - v.size()[axis];
        // The hidden part below or left of the view over all that can be hidden. With the view
        // from -50 to 50 and content from -110 to 190, room is 200 and the result is (-50 + 110) /
        // 200 = 0.3. Content that fits reports 0.
        out[axis] = room <= 0.0f ? 0.0f : (v.min()[axis] - b.min()[axis]) / room;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    RectTransform* view = viewRect();
    if (!c || !view) return;
    const Rect b = ContentBounds();
    const Rect v = view->rect();
    glm::vec2 target = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float room = b.size()[axis] - v.size()[axis];
        // The inverse of normalizedPosition(): for the same view and a room of 200, 0.3 asks for a
        // lower edge at -50 - 60 = -110. The position is not limited to 0..1 here.
        const float wantedMin = v.min()[axis] - position[axis] * std::max(0.0f, room);
        target[axis] += wantedMin - b.min()[axis];
    }
    SetContentPosition(target);
    // Leftover velocity would carry the content away from the requested place.
    StopMovement();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    // A press halts a glide at once, even if no drag follows.
    StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content.get()) return;
    RectTransform* view = viewRect();
    // From the press, so the content stays under the finger through the drag threshold.
    if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.pressPosition,
                                                                          data.pressEventCamera(), pointerStart_))
        return;
    contentStart_ = content->anchoredPosition();
    // Makes the first velocity measurement start from the drag's own origin.
    previousPosition_ = contentStart_;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != PointerEventData::InputButton::Left) return;
    RectTransform* view = viewRect();
    glm::vec2 local;
    if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, data.pressEventCamera(), local))
        return;
    // Measured from the start of the drag, not from the last event, so easing and rounding do not
    // build up.
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    const glm::vec2 current = content->anchoredPosition();
    const glm::vec2 offset = Overshoot(position - current);
    if (movementType == MovementType::Clamped) position += offset;
    if (movementType == MovementType::Elastic) {
        // Resistance grows with the overshoot, as if pulling a spring.
        const glm::vec2 size = view->rect().size();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f && size[axis] > 0.0f) {
                const float over = -offset[axis];
                // The pull approaches the view's size but never reaches it. With a view of 200 and
                // an overshoot of 100, 1 - 1 / 1.275 is about 0.216, so the content goes about 43
                // units past the edge.
                const float eased = (1.0f - 1.0f / (std::abs(over) * 0.55f / size[axis] + 1.0f)) * size[axis];
                position[axis] = position[axis] + offset[axis] + (over > 0 ? eased : -eased);
            }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    // `velocity_` is kept, since LateUpdate continues the movement from it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content.get()) return;
    glm::vec2 wheel = data.scrollDelta;
    // A one-way view takes either wheel axis.
    if (vertical && !horizontal && std::abs(wheel.x) > std::abs(wheel.y)) wheel.y = wheel.x;
    if (horizontal && !vertical && std::abs(wheel.y) > std::abs(wheel.x)) wheel.x = wheel.y;
    if (data.IsScrolling()) data.Use();
    // The wheel turned away from the user shows what is above: the content moves down.
    glm::vec2 position = content->anchoredPosition() - wheel * scrollSensitivity;
    // Elastic content is held to the edge here too, so the wheel does not stretch it as a drag
    // does.
    if (movementType != MovementType::Unrestricted) position += Overshoot(position - content->anchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps scrolling alive when game time is slowed or stopped.
    const float dt = Time::unscaledDeltaTime();
    // A zero step would divide by zero in the velocity measurement below.
    if (dt <= 0.0f) return;
    glm::vec2 position = c->anchoredPosition();
    const glm::vec2 offset = Overshoot(glm::vec2(0.0f));
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                // `speed` is passed in and comes back updated, so the spring takes over the
                // glide's velocity without a jolt.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity,
                                                   std::numeric_limits<float>::infinity(), dt);
                if (std::abs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to `dt` makes the slowing independent of frame rate: at 0.135,
                // a velocity of 1000 falls to 135 after one second.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                // Exponential decay never reaches zero, so speeds under one unit per second are
                // cut off.
                if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position += Overshoot(position - c->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        const glm::vec2 now = c->anchoredPosition();
        const glm::vec2 measured = (now - previousPosition_) / dt;
        // Blends over several frames, so one uneven frame does not decide the throw. At dt = 0.02
        // the new measurement weighs 0.2, and holding the pointer still lets the velocity fade.
        velocity_ = glm::mix(velocity_, measured, std::min(1.0f, dt * 10.0f));
    }
    previousPosition_ = c->anchoredPosition();
}

ScrollRect::~ScrollRect() = default;

} // namespace engine
