/*
 * Keeps the list of targets the repel power-up owns and pushes them in each physics step. A
 * Repellable adds itself when the repel collider takes it over and removes itself when it is
 * disabled.
 */
#include "skater/PowerupPush.h"

#include "engine/resources/Fields.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "skater/Repellable.h"

void PowerupPush::VisitFields(engine::FieldVisitor& v) {
    Powerup::VisitFields(v);
    engine::Field(v, "explosionForce", explosionForce);
    engine::Field(v, "rotationTorque", rotationTorque);
    engine::Field(v, "pedestrianUpModifier", pedestrianUpModifier);
    engine::Field(v, "vehicleUpModifier", vehicleUpModifier);
    engine::Field(v, "velocitySquaredMax", velocitySquaredMax);
}

void PowerupPush::OnPowerupAwake() {
    *sphereCollider_ = gameObject().GetComponent<engine::SphereCollider>();
    items_->clear();
}

// Makes no check for duplicates: Repellable::Repel calls it only while the target has no push.
void PowerupPush::AddItem(Repellable& item) { items_->emplace_back(&item); }

void PowerupPush::RemoveItem(Repellable& item) {
    auto& list = *items_;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == &item; });
    if (it != list.end()) list.erase(it);
}

void PowerupPush::FixedUpdate() {
    const auto items = *items_;  // a push may switch an item off, which removes it
    // The copied references are tested one by one, because an earlier push in this loop may have
    // ended a later target.
    for (const auto& item : items)
        if (item) item->ApplyActivePush();
}
