#pragma once
// Routes every collected pickup to the handlers of its type, then to the handlers of all pickups.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/Serializable.h"

class Pickup;
namespace engine {
class GameObject;
}

/// The level's one pickup router. Handlers are registered by their owners before their first
/// frame: the skater for "Coin", the power-up manager for each power-up id, the rider and the
/// heads-up display as handlers of every pickup (they act on "crasheffect").
class PickupManager : public engine::Serializable<PickupManager> {
public:
    /// Called with the collected pickup and the object of the collider that touched it.
    using OnCollectHandler = std::function<void(Pickup& pickup, engine::GameObject* context)>;
    /// Names one registered handler, for its removal (callbacks cannot be compared).
    using HandlerId = int;

    struct Entry {
        HandlerId id;
        OnCollectHandler handler;
    };
    /// The handlers of one pickup type, in registration order.
    struct PickupInfo {
        std::vector<Entry> handlers;
    };

    void VisitFields(engine::FieldVisitor&) {}

    /// The current manager; set when created, cleared when destroyed.
    static inline PickupManager* instance = nullptr;

    std::unordered_map<std::string, PickupInfo> pickupHandlers;
    std::vector<Entry> globalHandlers;

    /// Adds a handler of every pickup, called after the type's own.
    HandlerId RegisterHandler(OnCollectHandler handler);
    /// Adds a handler of `pickupType` (its list is made on first use).
    HandlerId RegisterHandler(const std::string& pickupType, OnCollectHandler handler);
    /// Removes a handler; an id that is not registered there changes nothing.
    void DeregisterHandler(HandlerId id);
    void DeregisterHandler(const std::string& pickupType, HandlerId id);
    /// The handlers of `pickupName`; an unknown type gets a new empty entry, which is kept.
    PickupInfo& GetInfo(const std::string& pickupName);

    /// Runs the type's handlers, then every global handler, in registration order, and marks
    /// the pickup collected. A throwing handler stops the routing; nothing is caught.
    void Collect(Pickup& pickup, engine::GameObject* context);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    HandlerId lastId_ = 0;
};
