#pragma once

#include <memory>
#include <vector>

#include <utility>

#include "engine/input/InputAxes.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

namespace engine {

class Engine;

/// Owns the input of the game: the sources, the devices' state and the named axes. At most one
/// exists at a time; `engine::Input` reads it. Created while an engine exists, it polls its
/// sources first in every frame (FramePhase::PollInput), so a frame's input is fixed before any
/// component runs.
class InputSystem {
public:
    /// Throws std::logic_error when another input system exists.
    explicit InputSystem(InputAxes axes = {});
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The living input system, or null.
    [[nodiscard]] static InputSystem* Current();

    /// Sources are polled in the order they were added.
    void AddSource(std::unique_ptr<InputSource> source);
    /// Starts a frame: polls the sources, folds in their events, advances the axes. The engine
    /// hook calls it with Time's frame count, unscaled time and unscaled delta.
    void Poll(int frame, double time, float deltaTime);

    [[nodiscard]] const InputState& state() const { return state_; }
    [[nodiscard]] InputState& state() { return state_; }
    [[nodiscard]] const InputAxes& axes() const { return axes_; }
    /// Replaces the named axes (a test that starts without settings can load the project's).
    void SetAxes(InputAxes axes) { axes_ = std::move(axes); }

    /// A mouse is there (true until set otherwise).
    [[nodiscard]] bool mousePresent() const { return mousePresent_; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    /// Touches can happen: a touch screen, or the mouse standing in for a finger.
    [[nodiscard]] bool touchSupported() const { return touchScreen_ || state_.mouseAsTouch(); }
    void SetTouchScreen(bool present) { touchScreen_ = present; }

private:
    InputState state_;
    InputAxes axes_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    std::vector<InputEvent> events_;
    Engine* engine_ = nullptr;
    int hook_ = 0;
    bool mousePresent_ = true;
    bool touchScreen_ = false;
};

} // namespace engine
