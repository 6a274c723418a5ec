/*
 * Turns a collider entering the trigger into requests for crows. OnEnable shows the resting model
 * and rearms the trigger; OnTriggerEnter hides the model and calls the shared spawner.
 */
#include "world/CrowTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "world/CrowSpawner.h"

void CrowTrigger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "spawnPoints", spawnPoints);
}

void CrowTrigger::Awake() {
    if (engine::Transform* mesh = transform().Find("Mesh"))
        crowMesh = &mesh->gameObject();
}

void CrowTrigger::OnEnable() {
    if (crowMesh)
        crowMesh->SetActive(true);
    spawned = false;
}

void CrowTrigger::OnTriggerEnter(engine::Collider&) {
    if (spawned)
        return;
    if (crowMesh)
        crowMesh->SetActive(false);
    CrowSpawner* spawner = CrowSpawner::instance;
    if (spawner && !spawnPoints.empty()) {
        // A lone point may yield no crow because it respects the spawner's wait; several points
        // bypass that wait.
        if (spawnPoints.size() < 2) {
            if (spawnPoints[0])
                (void)spawner->SpawnCrow(spawnPoints[0]->position());
        } else {
            for (const auto& point : spawnPoints)
                if (point)
                    (void)spawner->SpawnCrowImmediate(point->position());
        }
    }
    // Set even when no crow took off, so a refused spawn is not retried on the next contact.
    spawned = true;
}
