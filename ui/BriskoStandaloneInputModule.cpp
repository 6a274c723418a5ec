/*
 * Turns axes, buttons, touches and the mouse into events for canvas objects. `Process` first sends
 * the selected object its update event, then tries a move, then submit and cancel, going on only
 * while the event before was left unused. Pointers follow whatever navigation did, and the mouse
 * is read only when no direct touch was handled. Selection lives in the event system and links the
 * two halves: navigation acts on it, and releasing a pointer clears it. Without window focus,
 * `Process` does nothing.
 */
#include "ui/BriskoStandaloneInputModule.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

namespace {

bool NearZero(float v) { return std::abs(v) < 1e-6f; }

bool IsSet(const std::optional<std::string>& name) { return name && !name->empty(); }

// A name that is unset or unknown to the input system reads as 0, so callers can add up axes
// without checking which are configured.
float AxisRaw(const std::optional<std::string>& name) {
    return IsSet(name) && engine::Input::HasAxis(*name) ? engine::Input::GetAxisRaw(*name) : 0.0f;
}

bool ButtonDown(const std::optional<std::string>& name) {
    return IsSet(name) && engine::Input::HasAxis(*name) && engine::Input::GetButtonDown(*name);
}

float Snap(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

} // namespace

BriskoStandaloneInputModule::BriskoStandaloneInputModule() { current = this; }

BriskoStandaloneInputModule::BriskoStandaloneInputModule(const BriskoStandaloneInputModule& other)
    : engine::Serializable<BriskoStandaloneInputModule, engine::PointerInputModule>(other),
      horizontalAxis(other.horizontalAxis),
      horizontalAxis2(other.horizontalAxis2),
      verticalAxis(other.verticalAxis),
      verticalAxis2(other.verticalAxis2),
      verticalAxisInvert(other.verticalAxisInvert),
      verticalAxis2Invert(other.verticalAxis2Invert),
      navigationPad(other.navigationPad),
      axis1Logic(other.axis1Logic),
      axis2Logic(other.axis2Logic),
      submitButton(other.submitButton),
      submitButtonKC(other.submitButtonKC),
      cancelButton(other.cancelButton),
      inputActionsPerSecond(other.inputActionsPerSecond),
      repeatDelay(other.repeatDelay),
      forceModuleActive(other.forceModuleActive),
      DEADZONE(other.DEADZONE) {
    // The copy constructor does not run the default one, so the newest module has to be recorded
    // here as well.
    current = this;
}

BriskoStandaloneInputModule::~BriskoStandaloneInputModule() {
    // A newer module may have taken over `current` by now; destroying an older one must not clear
    // it.
    if (current == this) current = nullptr;
}

// Only the timing and activation settings come from content; axis names, buttons and direction
// logic have to be set in code.
void BriskoStandaloneInputModule::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "inputActionsPerSecond", inputActionsPerSecond);
    engine::Field(v, "repeatDelay", repeatDelay);
    engine::Field(v, "forceModuleActive", forceModuleActive);
}

bool BriskoStandaloneInputModule::ShouldIgnoreEventsOnNoFocus() const {
    // This build runs on desktop systems only, where an unfocused window takes no input.
    return true;
}

bool BriskoStandaloneInputModule::NoFocus() const {
    const engine::EventSystem* es = eventSystem();
    // Without an event system this is false, so callers that use one still check for null
    // themselves.
    return ShouldIgnoreEventsOnNoFocus() && es && !es->isFocused();
}

void BriskoStandaloneInputModule::UpdateModule() {
    if (NoFocus()) return;
    lastMousePosition_ = mousePosition_;
    mousePosition_ = engine::Input::mousePosition();
}

bool BriskoStandaloneInputModule::IsModuleSupported() {
    return forceModuleActive || engine::Input::mousePresent() || engine::Input::touchSupported();
}

bool BriskoStandaloneInputModule::ShouldActivateModule() {
    if (!engine::BaseInputModule::ShouldActivateModule()) return false;
    if (forceModuleActive) return true;
    // One deflected axis is enough, before any dead zone. Mouse movement does not activate the
    // module.
    for (const auto* name : {&horizontalAxis, &verticalAxis, &horizontalAxis2, &verticalAxis2})
        if (!NearZero(AxisRaw(*name))) return true;
    return false;
}

void BriskoStandaloneInputModule::ActivateModule() {
    if (NoFocus()) return;
    engine::BaseInputModule::ActivateModule();
    // Both positions start equal, so the jump from a stale position does not count as mouse
    // movement.
    mousePosition_ = lastMousePosition_ = engine::Input::mousePosition();
    engine::EventSystem* es = eventSystem();
    if (!es) return;
    engine::GameObject* toSelect = es->currentSelectedGameObject();
    // An existing selection is kept; the configured first object is used only when there is none.
    if (!toSelect) toSelect = es->firstSelectedGameObject.get();
    es->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void BriskoStandaloneInputModule::DeactivateModule() {
    engine::BaseInputModule::DeactivateModule();
    ClearSelection();
}

void BriskoStandaloneInputModule::DisableMouse() {
    bMouseDisabled = true;
    DeselectMouse();
}

void BriskoStandaloneInputModule::DeselectMouse() {
    // Exit events go out before the map is cleared, since the data holds what each pointer was
    // over. Touch pointers are dropped along with the mouse's.
    for (auto& [id, data] : m_PointerData) HandlePointerExitAndEnter(*data, nullptr);
    m_PointerData.clear();
}

void BriskoStandaloneInputModule::HighlightSelected() {
    engine::EventSystem* es = eventSystem();
    engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    // Sends the select event again without changing the selection, so the object can show its
    // highlight anew.
    engine::ExecuteEvents::Execute(selected, GetBaseEventData(), &engine::ISelectHandler::OnSelect);
}

glm::vec2 BriskoStandaloneInputModule::GetRawMoveVector() const {
    auto pair = [this](const std::optional<std::string>& h, const std::optional<std::string>& v, bool invert,
                       const CustomDirectionLogic& logic) {
        glm::vec2 move{AxisRaw(h), AxisRaw(v)};
        if (invert) move.y = -move.y;
        // The custom logic sees the inverted y but raw magnitudes; the dead zone comes after it,
        // so it also filters what the logic returns.
        if (logic) move = logic(move);
        if (std::abs(move.x) < DEADZONE) move.x = 0;
        if (std::abs(move.y) < DEADZONE) move.y = 0;
        return move;
    };
    const glm::vec2 sum = pair(horizontalAxis, verticalAxis, verticalAxisInvert, axis1Logic) +
                          pair(horizontalAxis2, verticalAxis2, verticalAxis2Invert, axis2Logic);
    // The dead zone was applied to each pair before adding, so two small drifts cannot add up to a
    // move. Snapping leaves pure directions: 0.3 + 0.5 becomes 1, while 1 and -1 cancel to 0.
    glm::vec2 move{Snap(sum.x), Snap(sum.y)};
    if (navigationPad) {
        const auto& pad = *navigationPad;
        // The pad's keys are ordered up, down, left, right. They override the axes and count only
        // in the frame of the press; if both keys of a pair go down together, the later line wins.
        if (engine::Input::GetKeyDown(pad[0])) move.y = 1;
        if (engine::Input::GetKeyDown(pad[1])) move.y = -1;
        if (engine::Input::GetKeyDown(pad[2])) move.x = -1;
        if (engine::Input::GetKeyDown(pad[3])) move.x = 1;
    }
    return move;
}

void BriskoStandaloneInputModule::Process() {
    if (NoFocus()) return;
    engine::EventSystem* es = eventSystem();
    if (!es) return;
    bool used = SendUpdateEventToSelectedObject();
    if (es->sendNavigationEvents && !used) {
        used = SendMoveEventToSelectedObject();
        if (!used) (void)SendSubmitEventToSelectedObject();
    }
    // Touches are handled first, and one direct touch keeps the mouse out for this frame, so a
    // single tap is not handled twice where it also moves the mouse.
    if (!ProcessTouchEvents() && engine::Input::mousePresent() && !bMouseDisabled) ProcessMouseEvent();
}

bool BriskoStandaloneInputModule::SendUpdateEventToSelectedObject() {
    engine::EventSystem* es = eventSystem();
    engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    engine::BaseEventData& data = GetBaseEventData();
    engine::ExecuteEvents::Execute(selected, data, &engine::IUpdateSelectedHandler::OnUpdateSelected);
    return data.used();
}

bool BriskoStandaloneInputModule::SendMoveEventToSelectedObject() {
    const float now = engine::Time::unscaledTime();
    const glm::vec2 move = GetRawMoveVector();
    if (NearZero(move.x) && NearZero(move.y)) {
        // Letting go ends the series, so the next move counts as a first one again.
        consecutiveMoveCount_ = 0;
        return false;
    }
    // A positive dot product means less than 90 degrees apart: right followed by right-and-up
    // continues the series, right followed by up starts a new one.
    const bool similar = glm::dot(move, lastMoveVector_) > 0.0f;
    bool allow = ButtonDown(horizontalAxis) || ButtonDown(verticalAxis) || ButtonDown(horizontalAxis2) ||
                 ButtonDown(verticalAxis2);
    if (!allow) {
        // Only the second move of a series waits for `repeatDelay`. With a delay of 0.5 and 10
        // actions per second, a held direction moves at 0, just after 0.5, then about every 0.1 s.
        // A fresh button press skips the wait.
        const float wait = similar && consecutiveMoveCount_ == 1 ? repeatDelay : 1.0f / inputActionsPerSecond;
        allow = now > prevActionTime_ + wait;
    }
    if (!allow) return false;
    engine::AxisEventData& data = GetAxisEventData(move.x, move.y, 0.6f);
    if (data.moveDir == engine::MoveDirection::None) {
        consecutiveMoveCount_ = 0;
        return false;
    }
    // `Process` has already returned if there is no event system, so only the selected object can
    // be null here.
    engine::ExecuteEvents::Execute(eventSystem()->currentSelectedGameObject(), data, &engine::IMoveHandler::OnMove);
    // Counted even if nobody used the event, so an ignored direction repeats at the same pace.
    consecutiveMoveCount_ = similar ? consecutiveMoveCount_ + 1 : 1;
    prevActionTime_ = now;
    lastMoveVector_ = move;
    return data.used();
}

bool BriskoStandaloneInputModule::SendSubmitEventToSelectedObject() {
    engine::EventSystem* es = eventSystem();
    engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    engine::BaseEventData& data = GetBaseEventData();
    const bool submit = ButtonDown(submitButton) ||
                        (!submitButton && submitButtonKC != engine::KeyCode::None && engine::Input::GetKeyDown(submitButtonKC));
    if (submit) engine::ExecuteEvents::Execute(selected, data, &engine::ISubmitHandler::OnSubmit);
    if (ButtonDown(cancelButton)) engine::ExecuteEvents::Execute(selected, data, &engine::ICancelHandler::OnCancel);
    return data.used();
}

bool BriskoStandaloneInputModule::ProcessTouchEvents() {
    const int count = engine::Input::touchCount();
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        // Indirect touches are not counted in the result either, so they leave the mouse active.
        if (touch.type == engine::TouchType::Indirect) continue;
        any = true;
        bool pressed = false, released = false;
        engine::PointerEventData* data = GetTouchPointerEventData(touch, pressed, released);
        ProcessPress(*data, pressed, released, true);
        if (released) {
            // The press step above still needs the pointer's data to finish the release, so it is
            // removed only now; a finished touch gets no move or drag.
            RemovePointerData(*data);
            // Pointer use leaves no control selected.
            if (engine::EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &GetBaseEventData());
        } else {
            ProcessMove(*data);
            ProcessDrag(*data);
        }
    }
    return any;
}

void BriskoStandaloneInputModule::ProcessMouseButton(const ButtonState& button, bool hover) {
    const bool released = button.ReleasedThisFrame();
    ProcessPress(*button.data, button.PressedThisFrame(), released, false);
    if (released)
        if (engine::EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &GetBaseEventData());
    // The three buttons share one cursor, so hovering is handled for the left button only and
    // enter and exit are worked out once a frame.
    if (hover) ProcessMove(*button.data);
    ProcessDrag(*button.data);
}

void BriskoStandaloneInputModule::ProcessMouseEvent() {
    if (bMouseDisabled) return;
    const MouseState mouse = GetMousePointerEventData();
    engine::PointerEventData& left = *mouse.left.data;
    focused_ = left.pointerCurrentRaycast.gameObject.get();
    ProcessMouseButton(mouse.left, true);
    ProcessMouseButton(mouse.right, false);
    ProcessMouseButton(mouse.middle, false);
    // The squared length catches scrolling on either axis and in either direction.
    if (!NearZero(glm::dot(left.scrollDelta, left.scrollDelta))) {
        // The object under the cursor may not scroll itself, so the event goes to the handler
        // found from it, such as the list around a button.
        engine::GameObject* scroller =
            engine::ExecuteEvents::GetEventHandler<engine::IScrollHandler>(left.pointerCurrentRaycast.gameObject.get());
        engine::ExecuteEvents::ExecuteHierarchy(scroller, left, &engine::IScrollHandler::OnScroll);
    }
}
