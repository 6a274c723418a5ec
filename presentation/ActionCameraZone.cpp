/*
 * Counts skater and rider colliders inside the trigger, so that the first to enter pins the action
 * camera and the last to leave releases it.
 */
#include "presentation/ActionCameraZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "presentation/ActionCamera.h"

void ActionCameraZone::Awake() {
    skaterLayer_ = engine::LayerMask::NameToLayer("Skater");
    riderLayer_ = engine::LayerMask::NameToLayer("Rider");
}

bool ActionCameraZone::Counts(const engine::Collider& other) const {
    const int layer = other.gameObject().layer();
    // The layer fields start at -1, so the sign check keeps an unresolved layer from matching.
    return layer >= 0 && (layer == skaterLayer_ || layer == riderLayer_);
}

void ActionCameraZone::OnTriggerEnter(engine::Collider& other) {
    if (!Counts(other)) return;
    if (++enterCount <= 1 && ActionCamera::Instance != nullptr)
        ActionCamera::Instance->SetActionPoint(zonePoint.get(), this);
}

void ActionCameraZone::OnTriggerExit(engine::Collider& other) {
    if (!Counts(other)) return;
    // OnEnable zeroes the count, so a later exit can take it below zero; that still releases.
    if (--enterCount <= 0 && ActionCamera::Instance != nullptr) ActionCamera::Instance->ExitActionZone(this);
}
