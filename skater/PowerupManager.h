#pragma once
// Activates, stores and cancels the skater's power-ups by id.

#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/Powerup.h"

/// The one active power-up manager. At creation it maps every `Powerup` among its children
/// (inactive ones too) with a non-empty `pickupId`; before its first frame it registers a pickup
/// handler for each id, so a collected power-up pickup activates that power-up for the player.
class PowerupManager : public engine::Serializable<PowerupManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline PowerupManager* instance = nullptr;

    /// Power-up id to its power-up; a later child of the same id replaces an earlier one.
    std::unordered_map<std::string, engine::Ref<Powerup>> powerups;

    /// `Activate (false, duration)` on the power-up `id`. An id without a power-up is logged
    /// and ignored (callers pass ids of the data set).
    void ActivatePowerup(const std::string& id, float duration);
    /// `StoreActivation (duration)` on the power-up `id`; an unknown id as above.
    void StorePowerup(const std::string& id, float duration);
    /// Ends every power-up's countdown (the skater's crash); stored activations survive.
    void CancelAll();
    /// The power-up of `id`, or null.
    [[nodiscard]] Powerup* Get(const std::string& id) const;

    /// The last activation asked of the manager (id, seconds), served or not.
    std::string activeId;
    float activeDuration = 0;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
