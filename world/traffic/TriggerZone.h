#pragma once
// A trigger volume that counts the entities of chosen layers inside it.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

/// Counts, per entity (the object of a collider's rigid body, else the collider's own object),
/// how many of its colliders on a layer of `detectionLayer` are inside the trigger on the same
/// object. Vehicles' brake and horn sensors and the lanes' spawn sensors poll `isOccupied`.
class TriggerZone : public engine::Serializable<TriggerZone> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Layers whose colliders count (bit per layer).
    std::uint32_t detectionLayer = 0;

    /// An entity came in / went out (its last collider left).
    ResetOnCopy<engine::Event<engine::GameObject*>> onEnter;
    ResetOnCopy<engine::Event<engine::GameObject*>> onExit;
    /// The first entity came in / the last went out.
    ResetOnCopy<engine::Event<>> onOccupied;
    ResetOnCopy<engine::Event<>> onVacant;

    [[nodiscard]] bool isOccupied() const { return !detectedEntities_->empty(); }
    /// How many colliders of `entity` are inside (0 when it is not).
    [[nodiscard]] int CountOf(const engine::GameObject* entity) const;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    /// Cleared without events.
    void OnDisable() override { detectedEntities_->clear(); }

private:
    [[nodiscard]] bool Detects(const engine::Collider& other) const;

    ResetOnCopy<std::vector<std::pair<engine::Ref<engine::GameObject>, int>>> detectedEntities_;
};
