#pragma once

#include <memory>
#include <vector>

#include "engine/routines/Routine.h"

namespace engine {

class Behaviour;
class Component;

/// Runs the routines of every behaviour: starts them (synchronously to the first wait),
/// resumes them in the frame's routine passes and stops them with their behaviour.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(const RoutineHandle& routine);
    /// Stops every routine of `owner` (any component; nothing happens for non-behaviours).
    void StopAll(Component& owner);

    /// The three passes of a frame: after each fixed step, after Update, after render.
    enum class Pass { Fixed, Update, EndOfFrame };
    void Run(Pass pass);
    /// Routines started and not yet ended.
    [[nodiscard]] std::size_t count() const;

private:
    using StatePtr = std::shared_ptr<detail::RoutineState>;
    bool Ready(detail::RoutineState& s, Pass pass) const;
    void Resume(detail::RoutineState& s);
    void Finish(detail::RoutineState& s, bool ended);
    /// Takes the routine off its behaviour's list.
    static void Detach(detail::RoutineState& s);

    std::vector<StatePtr> all_;
    unsigned long long pass_ = 0;
    friend struct detail::WaitAwaiter;
};

} // namespace engine
