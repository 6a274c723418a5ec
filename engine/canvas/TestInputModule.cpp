/*
 * Turns polled input into events for canvas objects. UpdateModule samples the mouse,
 * ShouldActivateModule reads those samples and the buttons to see whether there is input to act
 * on, and Process does a frame's work: first the update, move and submit events of the selected
 * object, then touches or the mouse. A navigation step that reports its event as used stops the
 * ones after it, but pointer input is still handled. Repeats of a held axis depend on state kept
 * between calls: the last move's time and direction, and the number of moves in a row.
 */
#include "engine/canvas/TestInputModule.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
bool NearZero(float v) { return std::abs(v) < 1e-6f; }
} // namespace

void TestInputModule::VisitFields(FieldVisitor& v) {
    Field(v, "horizontalAxis", horizontalAxis);
    Field(v, "verticalAxis", verticalAxis);
    Field(v, "submitButton", submitButton);
    Field(v, "cancelButton", cancelButton);
    Field(v, "inputActionsPerSecond", inputActionsPerSecond);
    Field(v, "repeatDelay", repeatDelay);
    Field(v, "forceModuleActive", forceModuleActive);
}

void TestInputModule::UpdateModule() {
    // The old position must be saved before the new one is read: ShouldActivateModule takes the
    // difference as mouse movement.
    lastMousePosition_ = mousePosition_;
    mousePosition_ = Input::mousePosition();
}

bool TestInputModule::IsModuleSupported() {
    return forceModuleActive || Input::mousePresent() || Input::touchSupported();
}

bool TestInputModule::ShouldActivateModule() {
    if (!BaseInputModule::ShouldActivateModule()) return false;
    if (forceModuleActive) return true;
    if (Input::HasAxis(submitButton) && Input::GetButtonDown(submitButton)) return true;
    if (Input::HasAxis(cancelButton) && Input::GetButtonDown(cancelButton)) return true;
    const glm::vec2 move = RawMoveVector();
    if (!NearZero(move.x) || !NearZero(move.y)) return true;
    if (glm::length(mousePosition_ - lastMousePosition_) > 0.0f) return true;
    if (Input::GetMouseButtonDown(0)) return true;
    return Input::touchCount() > 0;
}

void TestInputModule::ActivateModule() {
    BaseInputModule::ActivateModule();
    // Both samples start equal, so the distance covered while the module was inactive does not
    // count as movement.
    mousePosition_ = lastMousePosition_ = Input::mousePosition();
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* toSelect = es->currentSelectedGameObject();
    if (!toSelect) toSelect = es->firstSelectedGameObject.get();
    es->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void TestInputModule::DeactivateModule() {
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

void TestInputModule::Process() {
    EventSystem* es = eventSystem();
    if (!es || !es->isFocused()) return;
    bool used = SendUpdateEventToSelectedObject();
    if (es->sendNavigationEvents) {
        if (!used) used = SendMoveEventToSelectedObject();
        if (!used) (void)SendSubmitEventToSelectedObject();
    }
    // Touches are processed even if navigation used its event. The mouse is skipped in a frame
    // with touches, so a finger that the platform also reports as a mouse is not handled twice.
    if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
}

glm::vec2 TestInputModule::RawMoveVector() const {
    glm::vec2 move{0.0f};
    if (Input::HasAxis(horizontalAxis)) move.x = Input::GetAxisRaw(horizontalAxis);
    if (Input::HasAxis(verticalAxis)) move.y = Input::GetAxisRaw(verticalAxis);
    return move;
}

bool TestInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    return data.used();
}

bool TestInputModule::SendMoveEventToSelectedObject() {
    const float now = Time::unscaledTime();
    const glm::vec2 move = RawMoveVector();
    if (NearZero(move.x) && NearZero(move.y)) {
        consecutiveMoveCount_ = 0;
        return false;
    }
    // A positive dot product means less than 90 degrees between this move and the last. From right
    // (1, 0) to up (0, 1) it is 0, so a turn starts a new run.
    const bool similar = glm::dot(move, lastMoveVector_) > 0.0f;
    // A fresh press moves at once, whatever the wait.
    bool allow = (Input::HasAxis(horizontalAxis) && Input::GetButtonDown(horizontalAxis)) ||
                 (Input::HasAxis(verticalAxis) && Input::GetButtonDown(verticalAxis));
    if (!allow) {
        // With the defaults, a move at 0 s is followed by one after 0.5 s, because the count is
        // then 1, and later ones come 0.1 s apart.
        const float wait = similar && consecutiveMoveCount_ == 1 ? repeatDelay : 1.0f / inputActionsPerSecond;
        allow = now > prevActionTime_ + wait;
    }
    if (!allow) return false;
    AxisEventData& data = GetAxisEventData(move.x, move.y, 0.6f);
    // A deflection that gives no direction sends nothing and ends the run, but keeps the time and
    // direction of the last move.
    if (data.moveDir == MoveDirection::None) {
        consecutiveMoveCount_ = 0;
        return false;
    }
    ExecuteEvents::Execute(eventSystem()->currentSelectedGameObject(), data, &IMoveHandler::OnMove);
    consecutiveMoveCount_ = similar ? consecutiveMoveCount_ + 1 : 1;
    prevActionTime_ = now;
    lastMoveVector_ = move;
    return data.used();
}

bool TestInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    if (Input::HasAxis(submitButton) && Input::GetButtonDown(submitButton))
        ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
    if (Input::HasAxis(cancelButton) && Input::GetButtonDown(cancelButton))
        ExecuteEvents::Execute(selected, data, &ICancelHandler::OnCancel);
    return data.used();
}

bool TestInputModule::ProcessTouchEvents() {
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = Input::GetTouch(i);
        // Indirect touches send nothing here but still count in the result, so they too keep the
        // mouse from being processed.
        if (touch.type == TouchType::Indirect) continue;
        bool pressed = false, released = false;
        PointerEventData* data = GetTouchPointerEventData(touch, pressed, released);
        ProcessPress(*data, pressed, released, true);
        // A finished touch is handled as a release first, then its pointer data is dropped, so it
        // gets no move or drag.
        if (released) {
            RemovePointerData(*data);
        } else {
            ProcessMove(*data);
            ProcessDrag(*data);
        }
    }
    return count > 0;
}

void TestInputModule::ProcessMouseButton(const ButtonState& button, bool hover) {
    ProcessPress(*button.data, button.PressedThisFrame(), button.ReleasedThisFrame(), false);
    // Only the left button's call passes hover, so movement is processed once a frame rather than
    // once per button.
    if (hover) ProcessMove(*button.data);
    ProcessDrag(*button.data);
}

void TestInputModule::ProcessMouseEvent() {
    const MouseState mouse = GetMousePointerEventData();
    ProcessMouseButton(mouse.left, true);
    ProcessMouseButton(mouse.right, false);
    ProcessMouseButton(mouse.middle, false);
    PointerEventData& left = *mouse.left.data;
    // The test is on the squared length, so scrolling shorter than about 0.001 is ignored.
    if (!NearZero(glm::dot(left.scrollDelta, left.scrollDelta))) {
        GameObject* scroller = ExecuteEvents::GetEventHandler<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get());
        ExecuteEvents::ExecuteHierarchy(scroller, left, &IScrollHandler::OnScroll);
    }
}

TestInputModule::~TestInputModule() = default;

} // namespace engine
