#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/resources/Serializable.h"

/// The engine's scroll view that also scrolls by gamepad (the d-pad and the left stick) and by
/// navigation moves, which accelerate while repeated in one direction. A click or the start
/// of a drag selects it, so navigation events reach it.
class BriskoScrollRect : public engine::Serializable<BriskoScrollRect, engine::ScrollRect>,
                         public engine::IMoveHandler,
                         public engine::IPointerClickHandler {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::ScrollRect::VisitFields(v); }

    static constexpr float speedMultiplier = 0.1f;
    static constexpr float JoystickSensitivity = 0.0175f;

    /// Speeds from navigation moves, normalised units per frame before `speedMultiplier`.
    float xSpeed = 0;
    float ySpeed = 0;
    /// The normalised position written each frame.
    float hPos = 0;
    float vPos = 0;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnMove(engine::AxisEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;

protected:
    void Update() override;

private:
    void SelectSelf();
};
