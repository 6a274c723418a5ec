/*
 * Each frame one scan picks the nearest collider in front of the skater and passes it to the
 * head's constraint. `Start` launches a routine that repeats `Scan` once per frame for as long as
 * it runs. `closest` remembers the last choice between scans, so the constraint hears only of
 * changes.
 */
#include "skater/RiderLookAt.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Fields.h"
#include "skater/LookAtConstraint.h"
#include "skater/SkateController.h"

void RiderLookAt::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "active", active);
    engine::Field(v, "layerOfInterest", layerOfInterest);
    engine::Field(v, "lookRefreshPeriod", lookRefreshPeriod);
    engine::Field(v, "recenterSpeed", recenterSpeed);
}

void RiderLookAt::Awake() {
    controller = gameObject().GetComponentInParent<SkateController>(true);
    lookAt = gameObject().GetComponent<LookAtConstraint>();
}

void RiderLookAt::Start() {
    StartRoutine(ScanEachFrame());
}

engine::Routine RiderLookAt::ScanEachFrame() {
    while (true) {
        Scan();
        co_await engine::NextFrame();
    }
}

void RiderLookAt::SetActive(bool isActive) {
    active = isActive;
    if (!isActive)
        if (LookAtConstraint* c = lookAt.get()) c->ClearTarget();
}

void RiderLookAt::Scan() {
    const glm::vec3 own = transform().position();
    // The sphere is centred above the head, but distance and direction below are measured from the
    // head itself.
    const glm::vec3 centre = own + glm::vec3(0.0f, 2.5f, 0.0f);
    const int found = engine::Physics::OverlapSphereNonAlloc(centre, MaxScanDistance, hitBuffer_, layerOfInterest);
    engine::Transform* chosen = nullptr;
    const SkateController* c = controller.get();
    if (found > 0 && c) {
        const glm::vec3 forward = c->transform().forward();
        float best = std::numeric_limits<float>::infinity();
        for (int i = 0; i < found; ++i) {
            engine::Collider*& slot = hitBuffer_[static_cast<std::size_t>(i)];
            const glm::vec3 to = slot->transform().position() - own;
            const float d = glm::length(to);
            // `d > 0` keeps the division by `d` valid for a collider exactly at the head. The dot
            // product must be positive, so something exactly sideways is not ahead either.
            if (d > 0.0f && d < best && glm::dot(to / d, forward) > 0.0f) {
                best = d;
                chosen = &slot->transform();
            }
            slot = nullptr;
        }
    }
    // An unchanged choice, including none twice running, leaves the constraint alone.
    if (chosen == closest.get()) return;
    closest = chosen;
    if (LookAtConstraint* constraint = lookAt.get()) {
        if (chosen)
            constraint->SetTarget(chosen);
        else
            constraint->ClearTarget();
    }
}
