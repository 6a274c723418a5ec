#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

/// The last place a revive puts the skater back at.
class RespawnPoint {
public:
    /// The last respawn transform passed; none before the first reset.
    static inline engine::Ref<engine::Transform> lastTransform;

    /// Forgets every passed respawn point: the next revive starts from `start`.
    static void ResetRespawn(engine::Transform* start) { lastTransform = start; }
};
