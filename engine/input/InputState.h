#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

/// The devices' state in the current frame, built from input events: keys (held, down and up
/// this frame), the mouse, touches and joysticks. `BeginFrame` starts a frame; `Apply` folds in
/// its events in order.
class InputState {
public:
    /// Axes per joystick: 0 left x, 1 left y (down positive), 2 right x, 3 right y (down
    /// positive), 4 pad x, 5 pad y (down positive), 6 left trigger, 7 right trigger.
    static constexpr int kJoystickAxes = 8;

    /// One connected (or once connected) joystick slot. A slot keeps its place when its device is
    /// removed (its name becomes empty) and is reused by the next device added.
    struct Joystick {
        std::int64_t instanceId = -1; ///< -1 for an empty slot
        std::string name;
        std::array<float, kJoystickAxes> axes{};
        std::bitset<kJoystickButtons> buttons;
    };

    /// Clears this frame's down/up flags, scroll and deltas; drops touches that ended last frame.
    /// `deltaTime` is the frame's unscaled time (for the touches' delta time).
    void BeginFrame(float deltaTime);
    void Apply(const InputEvent& event);
    /// After the frame's events: publishes this frame's touches.
    void EndEvents();

    [[nodiscard]] bool KeyHeld(KeyCode code) const { return Valid(code) && held_[Index(code)]; }
    [[nodiscard]] bool KeyDown(KeyCode code) const { return Valid(code) && down_[Index(code)]; }
    [[nodiscard]] bool KeyUp(KeyCode code) const { return Valid(code) && up_[Index(code)]; }
    [[nodiscard]] bool anyKey() const { return held_.any(); }
    [[nodiscard]] bool anyKeyDown() const { return down_.any(); }

    [[nodiscard]] glm::vec2 mousePosition() const { return mousePosition_; }
    /// Mouse movement since the previous frame, pixels.
    [[nodiscard]] glm::vec2 mouseDelta() const { return mousePosition_ - lastMousePosition_; }
    [[nodiscard]] glm::vec2 mouseScrollDelta() const { return scroll_; }

    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
    /// With it on (the default), mouse button 0 makes one touch of the `Direct` kind.
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    [[nodiscard]] bool mouseAsTouch() const { return mouseAsTouch_; }

    [[nodiscard]] const std::vector<Joystick>& joysticks() const { return joysticks_; }
    /// Axis `axis` of joystick slot `slot` (1-based), or for slot 0 the value of largest
    /// magnitude over every joystick. 0 for a missing slot or axis.
    [[nodiscard]] float JoystickAxis(int slot, int axis) const;

private:
    struct TouchRecord {
        Touch touch;
        std::int64_t sourceId = 0;
        bool endPending = false; // ended in the frame it began: reported next frame
        TouchPhase pendingPhase = TouchPhase::Ended;
    };
    static bool Valid(KeyCode c) { return static_cast<int>(c) > 0 && static_cast<int>(c) < kKeyCodeCount; }
    static std::size_t Index(KeyCode c) { return static_cast<std::size_t>(c); }
    void Press(KeyCode code);
    void Release(KeyCode code);
    void JoystickButton(std::int64_t instanceId, int button, bool down);
    Joystick* FindJoystick(std::int64_t instanceId);
    void TouchBegin(std::int64_t sourceId, glm::vec2 position, TouchType type);
    void TouchMove(std::int64_t sourceId, glm::vec2 position);
    void TouchEnd(std::int64_t sourceId, TouchPhase phase);
    TouchRecord* FindTouch(std::int64_t sourceId);

    std::bitset<kKeyCodeCount> held_, down_, up_;
    std::array<int, kJoystickButtons> anyJoystickHolds_{}; // joysticks holding each button
    glm::vec2 mousePosition_{0.0f}, lastMousePosition_{0.0f}, scroll_{0.0f};
    std::vector<TouchRecord> touchRecords_;
    std::vector<Touch> touches_;
    std::vector<Joystick> joysticks_;
    float frameDelta_ = 0.0f;
    bool mouseAsTouch_ = true;
};

} // namespace engine
