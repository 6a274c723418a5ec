/*
 * Builds the values that a routine awaits: a function sets the kind and, where that kind needs
 * one, the field that goes with it, leaving the others at their defaults. Nothing is timed or
 * checked here.
 */
#include "engine/routines/Wait.h"

#include "engine/routines/Routine.h"

namespace engine {

// The defaults of Wait already mean the next frame.
Wait NextFrame() { return {}; }

Wait WaitForSeconds(float seconds) {
    Wait w;
    w.kind = Wait::Kind::Seconds;
    w.seconds = seconds;
    return w;
}

Wait WaitForSecondsRealtime(float seconds) {
    Wait w;
    w.kind = Wait::Kind::RealSeconds;
    w.seconds = seconds;
    return w;
}

Wait WaitUntil(std::function<bool()> condition) {
    Wait w;
    w.kind = Wait::Kind::Until;
    w.condition = std::move(condition);
    return w;
}

Wait WaitWhile(std::function<bool()> condition) {
    Wait w;
    w.kind = Wait::Kind::While;
    w.condition = std::move(condition);
    return w;
}

Wait WaitForEndOfFrame() {
    Wait w;
    w.kind = Wait::Kind::EndOfFrame;
    return w;
}

Wait WaitForFixedUpdate() {
    Wait w;
    w.kind = Wait::Kind::FixedStep;
    return w;
}

// Wait holds this state weakly, so waiting does not keep the other routine's state alive.
Wait WaitFor(const RoutineHandle& routine) {
    Wait w;
    w.kind = Wait::Kind::Routine;
    w.routine = routine.state();
    return w;
}

Wait WaitFor(std::shared_ptr<AsyncOperation> operation) {
    Wait w;
    w.kind = Wait::Kind::Operation;
    w.operation = std::move(operation);
    return w;
}

} // namespace engine
