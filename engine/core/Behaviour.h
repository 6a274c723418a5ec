#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// A component that can be switched on and off. Routines are started on behaviours.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enabling an active object's behaviour calls OnEnable (and queues Start); disabling calls
    /// OnDisable and stops its routines.
    void SetEnabled(bool enabled);
};

} // namespace engine
