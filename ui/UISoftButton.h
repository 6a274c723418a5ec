#pragma once
// An on-screen touch button of the run: left, jump or right.

#include <glm/vec2.hpp>

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Graphic.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/InputManager.h"

class TweenSet;

/// A soft button: an interface graphic (so pointers hit its rectangle) that holds one input of
/// the `InputManager` while a finger or the mouse is on it. A quick upward swipe that starts on
/// it counts as a jump for one frame.
class UISoftButton : public engine::Serializable<UISoftButton, engine::Graphic>,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The input this button drives.
    InputManager::InputKey input = InputManager::InputKey::Left;
    /// The pressed-state highlight, shown while held; may be empty.
    engine::Ref<TweenSet> background;

    bool isDown = false;
    bool isOver = false;
    /// Screen pixels where the press started, and the last position seen over the button.
    glm::vec2 startDownPos{0.0f};
    glm::vec2 lastDownPos{0.0f};
    /// Unscaled seconds when the press started.
    float downTime = 0;

    /// Holds or releases the input (and shows or hides the highlight); no change does nothing.
    void SetDown(bool down);

    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    engine::Routine JumpDrag();
    void ReleaseJump();
    bool jumpHeld_ = false;
};
