/*
 * Polls the rider's pelvis each frame and stores this marker in the shared `lastTransform` once
 * the pelvis is inside its window.
 */
#include "skater/RespawnPoint.h"

#include "engine/resources/Fields.h"
#include "skater/Rider.h"
#include "skater/Skater.h"

void RespawnPoint::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "xRange", xRange);
}

void RespawnPoint::Update() {
    // While no respawn place is set, the flag is cleared, so a marker passed earlier can be taken
    // again.
    if (!lastTransform) {
        wasPast = false;
    } else if (wasPast) {
        return;
    }
    const Skater* skater = Skater::Instance;
    const Rider* rider = skater ? skater->rider.get() : nullptr;
    const engine::Transform* pelvis = rider ? rider->pelvis.get() : nullptr;
    if (!pelvis) return;
    const glm::vec3 p = pelvis->position();
    const glm::vec3 m = transform().position();
    if (p.x >= m.x - xRange && p.x <= m.x + xRange && p.z >= m.z) {
        lastTransform = &transform();
        wasPast = true;
    }
}
