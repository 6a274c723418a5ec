/*
 * Keeps handlers in one list per pickup type plus a global list, and Collect runs a pickup through
 * both. Registration hands out the ids that removal later needs, along with the same type key.
 */
#include "skater/PickupManager.h"

#include <algorithm>

#include "core/SessionReport.h"
#include "skater/Pickup.h"

namespace {
void RemoveFirst(std::vector<PickupManager::Entry>& list, PickupManager::HandlerId id) {
    const auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
    if (it != list.end()) list.erase(it);
}

// A copy: a handler may register or remove handlers while the pickup is routed.
void RunAll(std::vector<PickupManager::Entry> list, Pickup& pickup, engine::GameObject* context) {
    for (auto& entry : list) entry.handler(pickup, context);
}
} // namespace

PickupManager::HandlerId PickupManager::RegisterHandler(OnCollectHandler handler) {
    // Both kinds of registration share this counter, so an id is unique across lists; the first
    // one is 1.
    globalHandlers.push_back({++lastId_, std::move(handler)});
    return lastId_;
}

PickupManager::HandlerId PickupManager::RegisterHandler(const std::string& pickupType, OnCollectHandler handler) {
    GetInfo(pickupType).handlers.push_back({++lastId_, std::move(handler)});
    return lastId_;
}

void PickupManager::DeregisterHandler(HandlerId id) { RemoveFirst(globalHandlers, id); }

void PickupManager::DeregisterHandler(const std::string& pickupType, HandlerId id) {
    // Uses find, not GetInfo, so removing from an unknown type creates no entry.
    const auto it = pickupHandlers.find(pickupType);
    if (it != pickupHandlers.end()) RemoveFirst(it->second.handlers, id);
}

PickupManager::PickupInfo& PickupManager::GetInfo(const std::string& pickupName) { return pickupHandlers[pickupName]; }

void PickupManager::Collect(Pickup& pickup, engine::GameObject* context) {
    SessionReport::Count("pickups", pickup.pickupType);
    RunAll(GetInfo(pickup.pickupType).handlers, pickup, context);
    // This list is copied only now, so a global handler added by a type handler already sees this
    // pickup.
    RunAll(globalHandlers, pickup, context);
    pickup.isCollected = true;
}
