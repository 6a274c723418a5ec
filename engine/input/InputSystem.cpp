/*
 * Keeps the one living input system and, when an engine exists, hooks it into each frame: the
 * sources fill the event list, the state folds the events in, and the axes then advance on the
 * finished state.
 */
#include "engine/input/InputSystem.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
InputSystem* current = nullptr;
} // namespace

InputSystem::InputSystem(InputAxes axes) : axes_(std::move(axes)) {
    // Throwing here means this object's destructor never runs, so `current` keeps pointing at the
    // first system.
    if (current) throw std::logic_error("an engine::InputSystem already exists; only one may live at a time");
    current = this;
    axes_.Update(state_, 0.0f);
    if (Engine::Exists()) {
        engine_ = &Engine::Current();
        hook_ = engine_->AddHook(FramePhase::PollInput, [this] {
            Poll(Time::frameCount(), Time::unscaledTimeAsDouble(), Time::unscaledDeltaTime());
        });
    }
}

InputSystem::~InputSystem() {
    // The hook captures `this`, so it must be removed before the object goes. The engine it was
    // added to may already be gone or replaced.
    if (engine_ && Engine::Exists() && &Engine::Current() == engine_) engine_->RemoveHook(hook_);
    current = nullptr;
}

InputSystem* InputSystem::Current() { return current; }

void InputSystem::AddSource(std::unique_ptr<InputSource> source) { sources_.push_back(std::move(source)); }

void InputSystem::Poll(int frame, double time, float deltaTime) {
    state_.BeginFrame(deltaTime);
    events_.clear();
    for (auto& source : sources_) source->Poll(events_, frame, time);
    for (const InputEvent& e : events_) state_.Apply(e);
    state_.EndEvents();
    axes_.Update(state_, deltaTime);
}

} // namespace engine
