/*
 * Turns touch and mouse input into pointer events on the objects under the pointer. Each frame the
 * `Get...PointerEventData` methods refresh a pointer's stored data and raycast it; the
 * `Process...` methods then read that data and send the hover, press, drag and release events.
 * Press state such as `pointerPress`, `pointerDrag` and `dragging` lives in the data between
 * frames, so the same object must be used from press to release. The map owns this data, and raw
 * pointers to it are valid until its entry is removed.
 */
#include "engine/canvas/PointerInputModule.h"

#include <glm/geometric.hpp>

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Longest gap between two presses that still counts as a repeated click.
constexpr float kDoubleClickSeconds = 0.3f;
using FPS = PointerEventData::FramePressState;

// Copies only what the mouse buttons share. Press, drag and click state stay separate, so one
// button can drag while another clicks.
void CopyPointer(const PointerEventData& from, PointerEventData& to) {
    to.position = from.position;
    to.delta = from.delta;
    to.scrollDelta = from.scrollDelta;
    to.pointerCurrentRaycast = from.pointerCurrentRaycast;
    to.pointerEnter = from.pointerEnter;
}
} // namespace

bool PointerInputModule::ButtonState::PressedThisFrame() const {
    // A press and release within one frame counts as both, so a very quick click loses neither
    // half.
    return state == FPS::Pressed || state == FPS::PressedAndReleased;
}
bool PointerInputModule::ButtonState::ReleasedThisFrame() const {
    return state == FPS::Released || state == FPS::PressedAndReleased;
}
bool PointerInputModule::MouseState::AnyPressesThisFrame() const {
    return left.PressedThisFrame() || right.PressedThisFrame() || middle.PressedThisFrame();
}
bool PointerInputModule::MouseState::AnyReleasesThisFrame() const {
    return left.ReleasedThisFrame() || right.ReleasedThisFrame() || middle.ReleasedThisFrame();
}

bool PointerInputModule::GetPointerData(int id, PointerEventData*& data, bool create) {
    if (auto it = m_PointerData.find(id); it != m_PointerData.end()) {
        data = it->second.get();
        return false;
    }
    if (!create) {
        data = nullptr;
        return false;
    }
    auto made = std::make_unique<PointerEventData>(eventSystem());
    made->pointerId = id;
    // Taken before the move below, which leaves `made` empty. The object itself stays put when the
    // map grows.
    data = made.get();
    m_PointerData.emplace(id, std::move(made));
    return true;
}

// Destroys the tracked object that `data` refers to, so callers must not touch it afterwards.
void PointerInputModule::RemovePointerData(const PointerEventData& data) { m_PointerData.erase(data.pointerId); }

PointerEventData* PointerInputModule::GetLastPointerEventData(int id) const {
    auto it = m_PointerData.find(id);
    return it == m_PointerData.end() ? nullptr : it->second.get();
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetLastPointerEventData(pointerId);
    return data && data->pointerEnter.get();
}

std::string PointerInputModule::ToString() const {
    std::string out;
    for (const auto& [id, data] : m_PointerData) out += "[" + std::to_string(id) + ", " + data->ToString() + "]\n";
    return out;
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
    PointerEventData* data = nullptr;
    const bool created = GetPointerData(touch.fingerId, data, true);
    data->Reset();
    // A finger first seen in a later phase still counts as pressed, so its release always has a
    // press before it.
    pressed = created || touch.phase == TouchPhase::Began;
    released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
    if (created) data->position = touch.position;
    // Must come before the position is overwritten. A new press gets no delta, or an id used again
    // would seem to jump from where its last touch ended.
    data->delta = pressed ? glm::vec2(0.0f) : touch.position - data->position;
    data->position = touch.position;
    data->button = PointerEventData::InputButton::Left;
    // A cancelled touch is not raycast, so its release does not act on whatever lies under the
    // finger.
    if (touch.phase == TouchPhase::Canceled) {
        data->pointerCurrentRaycast.Clear();
    } else if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*data, m_RaycastResultCache);
        data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }
    return data;
}

PointerEventData::FramePressState PointerInputModule::StateForMouseButton(int button) {
    const bool pressed = Input::GetMouseButtonDown(button);
    const bool released = Input::GetMouseButtonUp(button);
    // Tested first, since either single check below would hide the other half.
    if (pressed && released) return FPS::PressedAndReleased;
    if (pressed) return FPS::Pressed;
    if (released) return FPS::Released;
    return FPS::NotChanged;
}

PointerInputModule::MouseState PointerInputModule::GetMousePointerEventData(int mouseId) {
    (void)mouseId;  // one mouse
    PointerEventData* left = nullptr;
    const bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    const glm::vec2 position = Input::mousePosition();
    // Makes the first delta zero instead of a jump from the default position.
    if (created) left->position = position;
    left->delta = position - left->position;
    left->position = position;
    left->scrollDelta = Input::mouseScrollDelta();
    left->button = PointerEventData::InputButton::Left;
    if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*left, m_RaycastResultCache);
        left->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }
    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    right->Reset();
    // This also brings over `pointerEnter`, so the other buttons compare their release with the
    // object the left data has entered.
    CopyPointer(*left, *right);
    right->button = PointerEventData::InputButton::Right;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    middle->Reset();
    CopyPointer(*left, *middle);
    middle->button = PointerEventData::InputButton::Middle;
    return {{left, StateForMouseButton(0)}, {right, StateForMouseButton(1)}, {middle, StateForMouseButton(2)}};
}

bool PointerInputModule::ShouldStartDrag(glm::vec2 press, glm::vec2 current, float threshold, bool useThreshold) {
    if (!useThreshold) return true;
    const glm::vec2 d = press - current;
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and just starts the drag.
    return glm::dot(d, d) >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    // A pointer at rest sends no drag events, and without a drag handler found at the press there
    // is nothing to drag.
    if (!data.IsPointerMoving() || !data.pointerDrag.get()) return;
    const EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        // Sent before the flag is set, so it goes out once per drag; the first `OnDrag` follows in
        // the same call.
        ExecuteEvents::Execute(data.pointerDrag.get(), data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag cancels the press: the pressed object gets its up now and no click later.
    if (data.pointerPress.get() != data.pointerDrag.get()) {
        // Skipped when the pressed and dragged object are the same: that object keeps its press,
        // and a release over it can still click.
        ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void PointerInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touchForm) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = glm::vec2(0.0f);
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Runs before the down event, so a selection made by an `OnPointerDown` handler is not
        // cleared again.
        DeselectIfSelectionChanged(over, data);
        // A touch may not have entered anything before it lands, so the enter is sent here, ahead
        // of the down.
        if (touchForm && data.pointerEnter.get() != over) {
            HandlePointerExitAndEnter(data, over);
            data.pointerEnter = over;
        }
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy(over, data, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not presses is still remembered as pressed; otherwise
        // the release could never click it.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::unscaledTime();
        if (newPressed && newPressed == data.lastPress.get()) {
            // The gap runs from the latest press on the same object: presses at 1.0, 1.2 and 1.6 s
            // count 1, 2, 1. Unscaled time keeps this independent of the game's speed.
            data.clickCount = now - data.clickTime < kDoubleClickSeconds ? data.clickCount + 1 : 1;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.SetPointerPress(newPressed);
        data.rawPointerPress = over;
        // Fixed at the press, so the drag stays with this object wherever the pointer goes.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (data.pointerDrag.get())
            ExecuteEvents::Execute(data.pointerDrag.get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        // The up goes to the pressed object even when the pointer has left it, and comes before
        // any click.
        ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // A click needs the same handler at press and release. A drop is considered only when
        // there is no click, so one release never sends both.
        if (data.pointerPress.get() && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
            ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerClickHandler::OnPointerClick);
        } else if (data.pointerDrag.get() && data.dragging) {
            ExecuteEvents::ExecuteHierarchy(over, data, &IDropHandler::OnDrop);
        }
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.rawPointerPress = nullptr;
        // Comes after the up and the drop, and before `dragging` and `pointerDrag` are cleared,
        // because it needs both.
        if (data.pointerDrag.get() && data.dragging)
            ExecuteEvents::Execute(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
        // A lifted finger hovers over nothing, so whatever it entered gets its exit now.
        if (touchForm) {
            ExecuteEvents::ExecuteHierarchy(data.pointerEnter.get(), data, &IPointerExitHandler::OnPointerExit);
            data.pointerEnter = nullptr;
        } else if (over != data.pointerEnter.get()) {
            // Going through null leaves the old object completely before the new one is entered.
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, over);
        }
    }
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    // Compares the select handlers, not the objects hit, so pressing a part that leads to the
    // selected control keeps the selection. This only clears; selecting something new is left to
    // the handlers.
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

void PointerInputModule::ClearSelection() {
    BaseEventData& base = GetBaseEventData();
    // The exits need the pointer data, so they go out before the map is cleared and the data
    // freed.
    for (auto& [id, data] : m_PointerData) HandlePointerExitAndEnter(*data, nullptr);
    m_PointerData.clear();
    if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &base);
}

PointerInputModule::~PointerInputModule() = default;

} // namespace engine
