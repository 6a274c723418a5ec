#pragma once
// A coin, power-up or crash-effect pickup standing on the street as a trigger volume.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/resources/Serializable.h"
#include "presentation/SoundEffect.h"

namespace engine {
class Collider;
}
class ParticleFX;

/// One pickup: when the player's skater (or the hamster ball around its ragdoll) enters its
/// trigger it raises `onPickup`, hands itself to the `PickupManager` and switches its object off.
/// It is collected once per activation; switching the object on again makes it collectable again.
class Pickup : public engine::Serializable<Pickup> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The pickup spins with the global spinner.
    bool rotate = true;
    /// Routing key: "Coin", a power-up id ("shield", "shrink", "repel", "magnet") or "crasheffect".
    std::string pickupType;
    /// The "Skater" and "HamsterBall" layers, looked up when the component is created.
    int skaterLayer = -1;
    int hamsterLayer = -1;
    /// Raised when the pickup is collected, before it is routed.
    engine::Event<> onPickup;
    /// Kept for authoring; nothing reads it.
    std::string collectFx;
    /// The collect effect at the pickup, with `pickupSound` at the skater (none: neither).
    std::shared_ptr<ParticleFX> fx;
    SoundType pickupSound = SoundType::None;
    /// Set once the pickup has been routed; cleared when its object is switched on again.
    bool isCollected = false;

    /// The ground-bound companions' event (shadows and the like): the collection.
    [[nodiscard]] engine::Event<>& onUnground() { return onPickup; }

    /// The collection as a trigger contact makes it; public for callers that route by hand.
    void TryCollect(engine::Collider& other);

protected:
    void Awake() override;
    void OnEnable() override { isCollected = false; }
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override { TryCollect(other); }
};
