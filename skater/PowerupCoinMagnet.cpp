/*
 * Remembers the collector sphere's authored radius when the magnet is created, so switching the
 * power-up off can undo the growth that switching it on causes.
 */
#include "skater/PowerupCoinMagnet.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void PowerupCoinMagnet::VisitFields(engine::FieldVisitor& v) {
    Powerup::VisitFields(v);
    engine::Field(v, "collectionCollider", collectionCollider);
    engine::Field(v, "powerupRadius", powerupRadius);
}

void PowerupCoinMagnet::Awake() {
    OnPowerupAwake();
    if (!collectionCollider) collectionCollider = gameObject().GetComponentInChildren<engine::SphereCollider>(true);
    if (collectionCollider) startRadius = collectionCollider->radius();
}
