#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"

/// The player's skater (or a ghost): its rider, its board and its movement.
class Skater : public engine::Serializable<Skater> {
public:
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "rider", rider);
        engine::Field(v, "movement", movement);
        engine::Field(v, "cameraTarget", cameraTarget);
    }

    /// The player's skater.
    static inline Skater* Instance = nullptr;

    engine::Ref<Rider> rider;
    engine::Ref<SkateController> movement;
    /// The point the follow camera looks at.
    engine::Ref<engine::Transform> cameraTarget;
    /// True while the skater is on the street's first section.
    bool isOnStartSection = true;

    /// Sets the skater up for a run (rider, board, costume).
    void Load();
    /// Switches the movement on or off.
    void EnableMovement(bool enable);
    /// Puts the crashed skater back on his board at `at`.
    void Revive(const engine::Transform* at);
    /// Tears the skater's run state down before the level unloads.
    void Cleanup();

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};
