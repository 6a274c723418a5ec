/*
 * Spawns a particle effect at this object's current position and rotation whenever a listened-to
 * child is knocked over, and does nothing without an effect or an effects manager.
 */
#include "world/traffic/PropImpactEffect.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "world/traffic/IUngroundable.h"

void PropImpactEffect::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "particleFx", particleFx); }

void PropImpactEffect::Awake() {
    // The callback can outlive this component, so it holds a reference and tests it before the
    // call.
    engine::Ref<PropImpactEffect> self(this);
    IUngroundable::ListenInChildren(transform(), [self] {
        if (self) self->Impact();
    });
}

void PropImpactEffect::Impact() {
    if (particleFx && FXManager::instance)
        FXManager::instance->CreateFX(*particleFx, transform().position(), transform().rotation());
}
