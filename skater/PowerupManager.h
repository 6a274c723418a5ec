#pragma once

#include <string>

#include "engine/resources/Serializable.h"

/// Activates and cancels the skater's power-ups.
class PowerupManager : public engine::Serializable<PowerupManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline PowerupManager* instance = nullptr;

    /// Starts the power-up `id` for `duration` seconds.
    void ActivatePowerup(const std::string& id, float duration) {
        activeId = id;
        activeDuration = duration;
    }

    std::string activeId;
    float activeDuration = 0;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
