/*
 * Passes enable changes and routine calls on to the current engine, whose lifecycle and scheduler
 * do the work.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routines/RoutineScheduler.h"

namespace engine {

// Running routines stay with the original; the copy starts with an empty list.
Behaviour::Behaviour(const Behaviour& other) : Component(other) {}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine::Current().lifecycle().EnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& routine) {
    auto s = routine.state().lock();
    // A handle whose routine is gone, or belongs to another behaviour, is ignored.
    if (s && s->owner == this) Engine::Current().routines().Stop(routine);
}

void Behaviour::StopAllRoutines() { Engine::Current().routines().StopAll(*this); }

} // namespace engine
