#pragma once

#include <glm/vec2.hpp>

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/resources/Serializable.h"

namespace engine {

class RectTransform;

/// Lets a pointer drag or scroll `content` inside `viewport` (its own rect when unset). With
/// inertia the content glides on after a drag, slowing by `decelerationRate` per second;
/// `Clamped` keeps the content covering the viewport, `Elastic` lets it overshoot while dragged
/// and springs back in `elasticity` seconds.
class ScrollRect : public Serializable<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ~ScrollRect() override;
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    void VisitFields(FieldVisitor& v);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    /// Canvas units per wheel step.
    float scrollSensitivity = 1.0f;
    /// Called with `normalizedPosition` whenever the content moves.
    UIEvent<glm::vec2> onValueChanged;

    /// Content units per second.
    [[nodiscard]] glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }
    /// 0..1 on each axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
    [[nodiscard]] glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    [[nodiscard]] RectTransform* viewRect() const;
    /// The content's rect in the viewport's space.
    [[nodiscard]] Rect ContentBounds() const;
    /// How far the content must move to cover the viewport again (0 when it does).
    [[nodiscard]] glm::vec2 Overshoot(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);

    glm::vec2 velocity_{0.0f};
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 previousPosition_{0.0f};
    bool dragging_ = false;
};

} // namespace engine
