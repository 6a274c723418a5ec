/*
 * Keeps a list of entities with a collider count for each and raises events only when an entity's
 * first collider enters or its last one leaves. Enter and exit must resolve a collider to the same
 * entity for the counts to balance.
 */
#include "world/traffic/TriggerZone.h"

#include "engine/resources/Fields.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Colliders sharing a rigid body count as one entity, so a car made of several boxes enters once.
engine::GameObject* EntityOf(const engine::Collider& c) {
    const engine::Rigidbody* body = c.attachedRigidbody();
    return body ? &body->gameObject() : &c.gameObject();
}

}  // namespace

void TriggerZone::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "detectionLayer", detectionLayer); }

bool TriggerZone::Detects(const engine::Collider& other) const {
    return (detectionLayer & (1u << static_cast<unsigned>(other.gameObject().layer()))) != 0;
}

int TriggerZone::CountOf(const engine::GameObject* entity) const {
    for (const auto& [ref, count] : *detectedEntities_)
        if (ref.get() == entity) return count;
    return 0;
}

void TriggerZone::OnTriggerEnter(engine::Collider& other) {
    if (!Detects(other)) return;
    auto& map = *detectedEntities_;
    // An entity destroyed while inside never exits: drop it so the zone does not stay occupied.
    std::erase_if(map, [](const auto& e) { return !e.first; });
    // Runs before the entity is added, so a handler that asks isOccupied still gets false.
    if (map.empty()) onOccupied->Invoke();
    engine::GameObject* entity = EntityOf(other);
    for (auto& [ref, count] : map)
        if (ref.get() == entity) {
            ++count;
            return;
        }
    map.emplace_back(entity, 1);
    onEnter->Invoke(entity);
}

void TriggerZone::OnTriggerExit(engine::Collider& other) {
    if (!Detects(other)) return;
    auto& map = *detectedEntities_;
    engine::GameObject* entity = EntityOf(other);
    const auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first.get() == entity; });
    if (it == map.end()) return;
    // With three colliders inside, the first two exits only lower the count to 2 and 1; the third
    // goes on to remove the entity.
    if (--it->second > 0) return;
    // Removed before the events, so handlers already see the entity gone.
    map.erase(it);
    onExit->Invoke(entity);
    if (map.empty()) onVacant->Invoke();
}
