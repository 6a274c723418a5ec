#pragma once
// What the skate controller needs of the rider's animator, and nothing more.

#include <cstdint>

/// The calls the skate controller makes on the animator of its "Character" child: parameters by
/// id (the CRC-32 of the name, as the engine's animator takes them), the enabled switch, and the
/// hand step. A component on "Character" that implements this is the controller's animator.
class RiderAnimatorPort {
public:
    virtual ~RiderAnimatorPort() = default;
    [[nodiscard]] virtual bool animatorEnabled() const = 0;
    virtual void SetAnimatorEnabled(bool enabled) = 0;
    virtual void SetFloat(std::int32_t id, float value) = 0;
    virtual void SetInteger(std::int32_t id, int value) = 0;
    virtual void SetBool(std::int32_t id, bool value) = 0;
    virtual void SetTrigger(std::int32_t id) = 0;
    /// Advances the animator by `deltaTime` seconds (it is disabled, so only this steps it).
    virtual void Step(float deltaTime) = 0;
};
