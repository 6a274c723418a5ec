#pragma once
// A pedestrian, vehicle passenger or prop that the shrink power-up can shrink.

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"
#include "world/traffic/IUngroundable.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class PedestrianController;
class VehiclePassenger;
class PowerupResize;
class ParticleFX;

/// When a collider on "PowerupResize" enters its trigger, the target shrinks along the power-up's
/// curve over its time and stays small (ending the power-up does not restore it); switching the
/// object off puts the start scale back. A pedestrian or passenger already tumbling as a ragdoll
/// does not shrink.
class Resizable : public engine::Serializable<Resizable>, public IUngroundable {
public:
    static constexpr std::string_view LAYER_RESIZE = "PowerupResize";
    /// The layer's number, looked up on first need.
    static inline int resizeLayer = -1;
    /// Game time before which no further shrink sound plays (shared by every target).
    static inline float nextSound = 0.0f;

    void VisitFields(engine::FieldVisitor& v);

    /// The transform to scale; the component's own when empty.
    engine::Ref<engine::Transform> prop;
    /// Shown where the shrinking starts (none: no effect).
    std::shared_ptr<ParticleFX> effect;
    /// Seconds between two shrink sounds.
    float maxSoundRate = 0.25f;
    glm::vec3 startScale{1.0f};
    bool isScaled = false;
    /// Raised when the shrinking starts; its `onUnground`.
    ResetOnCopy<engine::Event<>> onResize;
    engine::Event<>& onUnground() override { return *onResize; }

    /// `prop` when set, else the component's own transform.
    [[nodiscard]] engine::Transform& target() const;
    /// The shrink, as the shrink collider's contact makes it.
    void Shrink(engine::Collider& other);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override { Shrink(other); }

private:
    engine::Routine ShrinkOver(engine::Ref<PowerupResize> resize);
    [[nodiscard]] bool IsTumbling() const;

    ResetOnCopy<engine::Ref<PedestrianController>> pedestrian_;
    ResetOnCopy<engine::Ref<VehiclePassenger>> passenger_;
};
