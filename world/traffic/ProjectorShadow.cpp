/*
 * Shows a prop's projected shadow whenever its object is enabled, and hides it at the first
 * knock-over reported by a parent.
 */
#include "world/traffic/ProjectorShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Projector.h"
#include "world/traffic/IUngroundable.h"

void ProjectorShadow::Awake() {
    *projector_ = gameObject().GetComponent<engine::Projector>();
    // The listener checks this reference before calling, because it may outlive the component.
    engine::Ref<ProjectorShadow> self(this);
    IUngroundable::ListenInParents(transform(), [self] {
        if (self) self->RemoveShadow();
    });
}

void ProjectorShadow::OnEnable() {
    if (engine::Projector* p = projector()) p->SetEnabled(true);
}

void ProjectorShadow::RemoveShadow() {
    if (isUnshadowed) return;
    isUnshadowed = true;
    if (engine::Projector* p = projector()) p->SetEnabled(false);
}
