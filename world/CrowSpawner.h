#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

#include <glm/vec3.hpp>

class ObjectPool;
namespace engine {
class GameObject;
}

/// Holds the pool of flying crows (templates named "Crow" in the object pool beside it) and keeps
/// single crows from taking off too often. One in the level.
class CrowSpawner : public engine::Serializable<CrowSpawner> {
public:
    /// The spawner, set when it is created.
    static inline CrowSpawner* instance = nullptr;

    /// The object pool on the same object, taken when created.
    engine::Ref<ObjectPool> crowPool;
    /// Seconds: bounds of the random wait after a timed spawn.
    float minSpawnDelayRate = 1.0f;
    float maxSpawnDelayRate = 5.0f;
    /// Game time (seconds) from which a timed spawn may happen again.
    float nextCrowTime = 0.0f;

    void VisitFields(engine::FieldVisitor& v);

    /// Once the game time has reached `nextCrowTime`: a crow at `position`, and a new random wait.
    /// Otherwise nothing; null when no crow took off.
    engine::GameObject* SpawnCrow(glm::vec3 position);
    /// A crow at `position` whatever the wait; null when the pool has no "Crow".
    engine::GameObject* SpawnCrowImmediate(glm::vec3 position);
    /// Returns a crow to the pool.
    void ReleaseCrow(engine::GameObject& crow);

protected:
    void Awake() override;
    void OnDestroy() override;
};
