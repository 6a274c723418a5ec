#pragma once
// Drag-to-rotate for an object shown to the player (a board or a costume in the shop).

#include <glm/vec2.hpp>

#include "engine/canvas/EventHandlers.h"
#include "engine/resources/Serializable.h"

/// Turns its object with a one-finger drag (about the world's vertical axis for horizontal
/// drags, the horizontal axis for vertical ones), keeps turning at `autoSpeed` otherwise, and
/// eases a fling out over `dampTime`. A quick tap pauses the automatic turning; a longer press
/// resumes it.
class Pivot : public engine::Serializable<Pivot>,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IDragHandler {
public:
    void VisitFields(engine::FieldVisitor& v);

    bool horizontal = true;
    bool vertical = false;
    float speed = 20.0f;
    float maxSpeed = 300.0f;
    float dampTime = 1.0f;
    /// Degrees per frame: x about the vertical axis, y about the horizontal axis.
    glm::vec2 autoSpeed{0.0f};
    /// Signs of the automatic turning, taken from the last drag.
    glm::vec2 dir{1.0f};
    glm::vec2 rotSpeed{0.0f};
    glm::vec2 rotVelocity{0.0f};
    bool dragging = false;
    bool paused = false;
    float clickTime = 0.0f;
    /// Seconds: a press shorter than this is a tap.
    float clickInterval = 0.07f;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override { paused = false; }
    void Update() override;

private:
    /// Degrees turned since created (about the horizontal, then the vertical axis), for the
    /// session report.
    glm::vec2 turned_{0.0f};
};
