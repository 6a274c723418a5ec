/*
 * Routes requests by id to the power-ups found among the manager's children. Awake claims the
 * static instance and fills the map, and Start needs both, together with a live PickupManager, to
 * register one handler for each id. Pickups, direct activations and stored ones all end in the
 * same Powerup objects, which run their own countdowns.
 */
#include "skater/PowerupManager.h"

#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "engine/debug/Debug.h"
#include "replay/SkaterReplayManager.h"
#include "skater/PickupManager.h"
#include "skater/Skater.h"

void PowerupManager::Awake() {
    // A second manager (a ghost skater's) stands aside. Only the component goes off: the
    // manager may share its object with the skater, and its power-ups stay off as authored.
    if (instance != nullptr && instance != this) {
        SetEnabled(false);
        return;
    }
    instance = this;
    for (Powerup* powerup : gameObject().GetComponentsInChildren<Powerup>(true))
        if (!powerup->pickupId.empty()) powerups[powerup->pickupId] = powerup;
}

void PowerupManager::Start() {
    if (instance != this || PickupManager::instance == nullptr) return;
    for (auto& [id, powerup] : powerups) {
        engine::Ref<Powerup> target = powerup;
        // The duration 0 selects the profile's level and makes Activate throw when the id has no
        // data entry, so the data() read for the replay is not reached with null.
        PickupManager::instance->RegisterHandler(id, [target, id = id](Pickup&, engine::GameObject* context) {
            const Skater* skater = context ? context->GetComponent<Skater>() : nullptr;
            if (skater == nullptr || skater->bGhost || !target) return;
            target->Activate(false, 0);
            if (SkaterReplayManager::instance)
                SkaterReplayManager::instance->AddClaimedPickupToCurrent(id, target->data()->duration());
        });
    }
}

void PowerupManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Powerup* PowerupManager::Get(const std::string& id) const {
    const auto it = powerups.find(id);
    return it == powerups.end() ? nullptr : it->second.get();
}

void PowerupManager::ActivatePowerup(const std::string& id, float duration) {
    // Set before the lookup, so an unknown id is recorded and counted too. The pickup handlers
    // call the power-up directly and leave these fields alone.
    activeId = id;
    activeDuration = duration;
    SessionReport::Count("powerups", id);
    if (Powerup* powerup = Get(id))
        powerup->Activate(false, duration);
    else
        engine::Debug::LogError("PowerupManager: no power-up '", id, "' to activate");
}

void PowerupManager::StorePowerup(const std::string& id, float duration) {
    if (Powerup* powerup = Get(id))
        powerup->StoreActivation(duration);
    else
        engine::Debug::LogError("PowerupManager: no power-up '", id, "' to store");
}

void PowerupManager::CancelAll() {
    for (auto& [id, powerup] : powerups)
        if (powerup) powerup->Cancel();
}
