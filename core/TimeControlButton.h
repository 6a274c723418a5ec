#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Event.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// The on-screen slow or fast button: raises its static events while it is held. The canvas's
/// pointer events call `OnPointerDown` and `OnPointerUp`.
class TimeControlButton : public engine::Serializable<TimeControlButton>,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
public:
    enum class Direction { Slow = 0, Fast = 1 };

    Direction direction = Direction::Slow;
    /// The button is held.
    bool buttonDown = false;

    static inline engine::Event<> onSlowButtonDown;
    static inline engine::Event<> onSlowButtonUp;
    static inline engine::Event<> onFastButtonDown;
    static inline engine::Event<> onFastButtonUp;

    /// Raises the down event of the direction and marks the button held.
    void OnPointerDown();
    /// Raises the up event of the direction and clears the held mark.
    void OnPointerUp();
    void OnPointerDown(engine::PointerEventData&) override { OnPointerDown(); }
    void OnPointerUp(engine::PointerEventData&) override { OnPointerUp(); }

    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "direction", direction); }

protected:
    /// A button disabled while held lets go.
    void OnDisable() override;
};
