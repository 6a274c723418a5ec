#pragma once
// A pedestrian, vehicle or prop that the repel power-up can blast away.

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"
#include "world/traffic/IUngroundable.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine
class PedestrianController;
class Vehicle;
class PowerupPush;
class Destructible;

/// When a collider on "PowerupRepel" enters its trigger, the object is knocked over (a pedestrian
/// collapses, a vehicle crashes), joins that push's items and is blasted away while the repel
/// power-up runs. After a second a collision destroys it; 200 m from where it was repelled it is
/// destroyed or switched off. It stays with its push until it is switched off.
class Repellable : public engine::Serializable<Repellable>, public IUngroundable {
public:
    static constexpr float DESPAWN_DISTANCE = 200.0f;
    static constexpr float TIME_TIL_DESTRUCTABLE = 1.0f;
    static constexpr std::string_view LAYER_REPEL = "PowerupRepel";
    /// The layer's number; looked up again before every component's first frame.
    static inline int repelLayer = -1;

    void VisitFields(engine::FieldVisitor&) {}

    /// A collision now destroys the object.
    bool explodeOnCollision = false;
    bool isPedestrian = false;
    bool isVehicle = false;
    /// Raised when the object is repelled; its `onUnground`.
    ResetOnCopy<engine::Event<>> onRepel;
    engine::Event<>& onUnground() override { return *onRepel; }

    /// The push that owns the object; empty until it is repelled.
    [[nodiscard]] PowerupPush* activePush() const { return activePush_->get(); }
    /// The body pushed: the object's own, or a pedestrian's pelvis.
    [[nodiscard]] engine::Rigidbody* rb() const { return rb_->get(); }

    /// Adds `force` to the body (force mode).
    void AddForce(glm::vec3 force);
    /// One physics step of the owning push's blast.
    void ApplyActivePush();
    /// The repel, as the repel collider's contact makes it.
    void Repel(engine::Collider& other);

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override { Repel(other); }
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine DestructionCheck();

    ResetOnCopy<engine::Ref<PedestrianController>> pedestrian_;
    ResetOnCopy<engine::Ref<Vehicle>> vehicle_;
    ResetOnCopy<engine::Ref<engine::Rigidbody>> rb_;
    ResetOnCopy<engine::Ref<PowerupPush>> activePush_;
    ResetOnCopy<engine::Ref<Destructible>> destructable_;
};
