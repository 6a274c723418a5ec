#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace engine {

/// A component that can be switched on and off. Routines are started on behaviours.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;
    [[nodiscard]] Behaviour* AsBehaviour() override { return this; }

    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enabling an active object's behaviour calls OnEnable (and queues Start); disabling calls
    /// OnDisable and stops its routines.
    void SetEnabled(bool enabled);

    /// Starts a routine on this behaviour and runs it at once up to its first wait. It stops
    /// when it ends, when this behaviour is disabled or destroyed, or its object deactivated.
    /// On a behaviour that is not active and enabled nothing runs and the handle reads done.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

private:
    friend class RoutineScheduler;
    std::vector<detail::RoutineState*> routines_;  // running ones; the scheduler owns them
};

} // namespace engine
