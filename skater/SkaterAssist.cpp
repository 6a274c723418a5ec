/*
 * Lends the player's controller a steering direction while at least one of the skater's colliders
 * is listed as inside the trigger. The first collider in sets the assist if the controller accepts
 * this zone, and the last one out clears it if the controller still holds it for this zone.
 */
#include "skater/SkaterAssist.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Fields.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

namespace {
SkateController* PlayerController() {
    return Skater::Instance ? Skater::Instance->movement.get() : nullptr;
}
}  // namespace

void SkaterAssist::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "directionAssist", directionAssist);
    engine::Field(v, "strength", strength);
}

void SkaterAssist::Awake() {
    if (!directionAssist) directionAssist = &transform();
}

void SkaterAssist::OnDisable() {
    skaterColliders_.clear();
}

void SkaterAssist::OnTriggerEnter(engine::Collider& other) {
    Skater* skater = Skater::Instance;
    SkateController* c = PlayerController();
    const engine::Transform* assist = directionAssist.get();
    // Only colliders on the skater's own object count, not those on child objects.
    if (!skater || !c || !assist || &other.gameObject() != &skater->gameObject()) return;
    if (skaterColliders_.empty() && c->canSetDirectionAssist(&gameObject()))
        c->SetDirectionAssist(assist->forward(), &gameObject(), strength);
    // Listed even when the controller refused the zone, so a refused zone is not tried again until
    // the skater has left and come back.
    skaterColliders_.emplace_back(&other);
}

void SkaterAssist::OnTriggerExit(engine::Collider& other) {
    const auto it = std::find_if(skaterColliders_.begin(), skaterColliders_.end(),
                                 [&](const engine::Ref<engine::Collider>& c) { return c.get() == &other; });
    if (it == skaterColliders_.end()) return;
    skaterColliders_.erase(it);
    SkateController* c = PlayerController();
    if (skaterColliders_.empty() && c && c->isDirectionAssistContext(&gameObject())) c->ClearDirectionAssist(&gameObject());
}
