/*
 * Switches two lists of objects when the first accepted collider enters, then ignores later ones
 * through the triggered latch. With resetOnEnable, each enable runs the same switch backwards and
 * clears the latch.
 */
#include "world/traffic/TriggerEnable.h"

#include "engine/resources/Fields.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

void TriggerEnable::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "objectsToEnable", objectsToEnable);
    engine::Field(v, "objectsToDisable", objectsToDisable);
    engine::Field(v, "resetOnEnable", resetOnEnable);
}

void TriggerEnable::Awake() {
    // The layer numbers are static, so the first instance to wake looks them up for the rest.
    if (setLayers) return;
    setLayers = true;
    skaterLayer = engine::LayerMask::NameToLayer("Skater");
    riderLayer = engine::LayerMask::NameToLayer("Rider");
}

void TriggerEnable::OnEnable() {
    if (!resetOnEnable) return;
    Switch(false);
    triggered = false;
}

void TriggerEnable::OnTriggerEnter(engine::Collider& other) {
    if (triggered) return;
    const int layer = other.gameObject().layer();
    if (layer != skaterLayer && layer != riderLayer) {
        const engine::Rigidbody* body = other.attachedRigidbody();
        // A collider without a rigid body still fires; only kinematic bodies on other layers are
        // passed over.
        if (body && body->isKinematic()) return;
    }
    Switch(true);
    triggered = true;
}

void TriggerEnable::Switch(bool fired) {
    // An object in both lists ends in the state the second loop gives it.
    for (auto& go : objectsToEnable)
        if (go) go->SetActive(fired);
    for (auto& go : objectsToDisable)
        if (go) go->SetActive(!fired);
}
