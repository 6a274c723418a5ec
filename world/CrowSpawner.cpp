/*
 * Lends crows out of the object pool on the same object and takes them back. The timed spawn is
 * the immediate one behind a gate in game time, so both place, activate and launch a crow in the
 * same way. Crows and triggers reach the spawner through the static instance.
 */
#include "world/CrowSpawner.h"

#include "core/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "world/Crow.h"

void CrowSpawner::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "minSpawnDelayRate", minSpawnDelayRate);
    engine::Field(v, "maxSpawnDelayRate", maxSpawnDelayRate);
}

void CrowSpawner::Awake() {
    instance = this;
    crowPool = gameObject().GetComponent<ObjectPool>();
}

void CrowSpawner::OnDestroy() {
    // Another spawner may have taken over the static since, and its entry must survive the end of
    // this one.
    if (instance == this)
        instance = nullptr;
}

engine::GameObject* CrowSpawner::SpawnCrow(glm::vec3 position) {
    if (engine::Time::time() < nextCrowTime)
        return nullptr;
    engine::GameObject* crow = SpawnCrowImmediate(position);
    // The wait restarts even when the pool gave no crow; immediate spawns leave it alone.
    nextCrowTime = engine::Time::time() + engine::Random::Range(minSpawnDelayRate, maxSpawnDelayRate);
    return crow;
}

engine::GameObject* CrowSpawner::SpawnCrowImmediate(glm::vec3 position) {
    engine::GameObject* crow = crowPool ? crowPool->GetObject("Crow") : nullptr;
    if (!crow)
        return nullptr;
    // TakeOff derives the target from the current position, so the crow is placed first.
    crow->transform().SetPosition(position);
    crow->SetActive(true);
    if (Crow* flyer = crow->GetComponent<Crow>())
        flyer->TakeOff();
    return crow;
}

void CrowSpawner::ReleaseCrow(engine::GameObject& crow) {
    if (crowPool)
        (void)crowPool->ReleaseObject(crow);
}
