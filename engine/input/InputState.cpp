/*
 * Keeps the current state of keys, mouse, joysticks and touches, built up from InputEvents. A
 * frame runs in a fixed order: BeginFrame clears what lasts one frame, Apply takes the events one
 * by one, and EndEvents publishes the touches. Mouse and joystick buttons end up as key codes in
 * the same held, down and up bits as the keyboard, through Press and Release. Touches live in
 * records that outlast their end by a frame so that it can be seen.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The source id of the touch the mouse makes; sources number their own touches from 0 up.
constexpr std::int64_t kMouseTouch = -1;
} // namespace

// The held bits stay, while the pressed and released bits cover one frame. The mouse position is
// saved before new events arrive, so the frame's movement can be measured from it.
void InputState::BeginFrame(float deltaTime) {
    frameDelta_ = deltaTime;
    down_.reset();
    up_.reset();
    scroll_ = glm::vec2(0.0f);
    lastMousePosition_ = mousePosition_;
    // Touches that ended were visible during the last frame and go now. This must precede the loop
    // below, which would otherwise turn them back to Stationary.
    std::erase_if(touchRecords_, [](const TouchRecord& r) {
        return r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
    });
    for (TouchRecord& r : touchRecords_) {
        r.touch.deltaPosition = glm::vec2(0.0f);
        r.touch.deltaTime = deltaTime;
        // A touch that began and ended within the last frame gets its held-back end phase here and
        // is removed at the next BeginFrame.
        r.touch.phase = r.endPending ? r.pendingPhase : TouchPhase::Stationary;
        r.endPending = false;
    }
}

void InputState::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::KeyDown: Press(e.key); break;
    case T::KeyUp: Release(e.key); break;
    case T::MouseMove:
        mousePosition_ = e.position;
        if (mouseAsTouch_ && KeyHeld(KeyCode::Mouse0)) TouchMove(kMouseTouch, e.position);
        break;
    case T::MouseButtonDown:
    case T::MouseButtonUp: {
        if (e.index < 0 || e.index > 6) break;
        const bool down = e.type == T::MouseButtonDown;
        // Compares the new state with the old one, so it has to run before Press or Release below.
        // A repeated press or a stray release leaves the touch alone.
        if (e.index == 0 && mouseAsTouch_ && down != KeyHeld(KeyCode::Mouse0)) {
            if (down) TouchBegin(kMouseTouch, mousePosition_, TouchType::Direct);
            else TouchEnd(kMouseTouch, TouchPhase::Ended);
        }
        down ? Press(MouseButton(e.index)) : Release(MouseButton(e.index));
        break;
    }
    case T::Scroll: scroll_ += e.position; break;
    case T::TouchBegin: TouchBegin(e.id, e.position, e.touchType); break;
    case T::TouchMove: TouchMove(e.id, e.position); break;
    case T::TouchEnd: TouchEnd(e.id, TouchPhase::Ended); break;
    case T::TouchCancel: TouchEnd(e.id, TouchPhase::Canceled); break;
    case T::JoystickAdded: {
        if (FindJoystick(e.id)) break;
        // Reuses the first empty slot, so the other joysticks keep their numbers. If slot 1 of two
        // is removed, the next joystick added becomes slot 1.
        auto empty = std::find_if(joysticks_.begin(), joysticks_.end(), [](const Joystick& j) { return j.instanceId < 0; });
        Joystick& slot = empty != joysticks_.end() ? *empty : joysticks_.emplace_back();
        slot = Joystick{e.id, e.name, {}, {}};
        break;
    }
    case T::JoystickRemoved:
        if (Joystick* j = FindJoystick(e.id)) {
            // Releases held buttons first, while the joystick can still be found by its id.
            // Otherwise their key codes and the any-joystick counts would stay held.
            for (int b = 0; b < kJoystickButtons; ++b)
                if (j->buttons[b]) JoystickButton(e.id, b, false);
            *j = Joystick{};
        }
        break;
    case T::JoystickButtonDown:
    case T::JoystickButtonUp: JoystickButton(e.id, e.index, e.type == T::JoystickButtonDown); break;
    case T::JoystickAxis:
        if (Joystick* j = FindJoystick(e.id); j && e.index >= 0 && e.index < kJoystickAxes)
            j->axes[e.index] = std::clamp(e.value, -1.0f, 1.0f);
        break;
    }
}

// Copies the records once all events are in, so the published list changes here and not during
// Apply.
void InputState::EndEvents() {
    touches_.clear();
    for (const TouchRecord& r : touchRecords_) touches_.push_back(r.touch);
}

// Slots count from 1, and an empty or unknown slot reads 0. Slot 0 gives the largest deflection
// with its sign: of 0.5 and -0.8 it returns -0.8. On a tie the lower slot wins.
float InputState::JoystickAxis(int slot, int axis) const {
    if (axis < 0 || axis >= kJoystickAxes) return 0.0f;
    if (slot > 0) {
        const auto i = static_cast<std::size_t>(slot - 1);
        return i < joysticks_.size() && joysticks_[i].instanceId >= 0 ? joysticks_[i].axes[axis] : 0.0f;
    }
    float best = 0.0f;
    for (const Joystick& j : joysticks_)
        if (j.instanceId >= 0 && std::abs(j.axes[axis]) > std::abs(best)) best = j.axes[axis];
    return best;
}

// A press of a code already held is ignored, so repeated key-down events do not report a new
// press.
void InputState::Press(KeyCode code) {
    if (!Valid(code) || held_[Index(code)]) return;
    held_.set(Index(code));
    down_.set(Index(code));
}

// Leaves the down bit alone, so a code pressed and released within one frame reports both changes
// although it is no longer held.
void InputState::Release(KeyCode code) {
    if (!Valid(code) || !held_[Index(code)]) return;
    held_.reset(Index(code));
    up_.set(Index(code));
}

void InputState::JoystickButton(std::int64_t instanceId, int button, bool down) {
    Joystick* j = FindJoystick(instanceId);
    // Leaving early when nothing changes keeps the count below balanced, since repeated events
    // must not count twice.
    if (!j || button < 0 || button >= kJoystickButtons || j->buttons[button] == down) return;
    j->buttons[button] = down;
    const int slot = static_cast<int>(j - joysticks_.data()) + 1;
    // Slots beyond kJoystickSlotsWithCodes have no codes of their own, but their buttons still
    // count for "any joystick".
    if (slot <= kJoystickSlotsWithCodes) down ? Press(engine::JoystickButton(slot, button)) : Release(engine::JoystickButton(slot, button));
    // The code of "any joystick" is held while at least one joystick holds the button.
    int& holds = anyJoystickHolds_[button];
    holds += down ? 1 : -1;
    // With two joysticks on the same button the count goes 1, 2, 1, 0: the shared code is pressed
    // at the first 1 and released at 0.
    if (down && holds == 1) Press(engine::JoystickButton(button));
    if (!down && holds == 0) Release(engine::JoystickButton(button));
}

InputState::Joystick* InputState::FindJoystick(std::int64_t instanceId) {
    for (Joystick& j : joysticks_)
        if (j.instanceId == instanceId && instanceId >= 0) return &j;
    return nullptr;
}

void InputState::TouchBegin(std::int64_t sourceId, glm::vec2 position, TouchType type) {
    if (TouchRecord* live = FindTouch(sourceId)) {
        // The source reused an id whose touch is still shown: that touch is over.
        live->touch.phase = TouchPhase::Ended;
        // Detaches the old record from the source, so later events with this id reach the new
        // touch.
        live->sourceId = INT64_MIN;
    }
    int id = 0;
    // Takes the lowest finger id not in use: with 0 and 2 taken it is 1. An ended touch keeps its
    // id until its record is removed.
    while (std::any_of(touchRecords_.begin(), touchRecords_.end(), [&](const TouchRecord& r) { return r.touch.fingerId == id; }))
        ++id;
    TouchRecord r;
    r.sourceId = sourceId;
    r.touch = Touch{id, position, glm::vec2(0.0f), frameDelta_, 1, TouchPhase::Began, type};
    touchRecords_.push_back(r);
}

void InputState::TouchMove(std::int64_t sourceId, glm::vec2 position) {
    TouchRecord* r = FindTouch(sourceId);
    if (!r) return;
    // Several moves in one frame add up, so the delta covers the whole frame's path.
    r->touch.deltaPosition += position - r->touch.position;
    r->touch.position = position;
    // A touch that began this frame stays Began even if it also moves.
    if (r->touch.phase == TouchPhase::Stationary) r->touch.phase = TouchPhase::Moved;
}

void InputState::TouchEnd(std::int64_t sourceId, TouchPhase phase) {
    TouchRecord* r = FindTouch(sourceId);
    if (!r) return;
    if (r->touch.phase == TouchPhase::Began) {
        // Began and ended in one frame: show it began now and ended next frame.
        r->endPending = true;
        r->pendingPhase = phase;
    } else {
        r->touch.phase = phase;
    }
    // Frees the source's id at once. This matters for a held-back end, whose phase is still Began
    // and would otherwise let FindTouch return it.
    r->sourceId = INT64_MIN;
}

InputState::TouchRecord* InputState::FindTouch(std::int64_t sourceId) {
    for (TouchRecord& r : touchRecords_)
        if (r.sourceId == sourceId && r.touch.phase != TouchPhase::Ended && r.touch.phase != TouchPhase::Canceled)
            return &r;
    return nullptr;
}

} // namespace engine
