/*
 * Shares out a limited number of detail slots among instances that know each other only through
 * static state: the slot count and two candidate references. OnEnable makes a first choice, Update
 * lets each instance nominate itself as farthest holder or nearest without a slot, and LateUpdate
 * lets the nominated ones act. `shown` and `count` must change together, or slots would be lost.
 */
#include "core/InstanceLimit.h"

#include "engine/core/GameObject.h"

void InstanceLimit::OnEnable() {
    shown = false;  // a copy of a shown instance holds no slot of its own
    mesh = transform().Find("Body/Mesh");
    lod = transform().Find("Body/LOD");
    if (!riderPelvis) return;
    target = riderPelvis;
    const float z = transform().position().z;
    const float tz = target->position().z;
    // With the rider at z 50, an instance at 40 is detailed without a slot, one at 149 needs a
    // free slot, and one at 150 is cheap.
    if (tz > z) {
        HighQuality();
    } else if (count >= LIMIT || z >= tz + HIGH_QUALITY_DISTANCE) {
        LowQuality();
    } else {
        shown = true;
        ++count;
        HighQuality();
    }
}

void InstanceLimit::Update() {
    if (!target) return;
    const float z = transform().position().z;
    const float tz = target->position().z;
    if (z > tz + HIGH_QUALITY_DISTANCE) {
        if (shown) {
            if (Is(furthestShown)) furthestShown = nullptr;
            LowQuality();
            shown = false;
            --count;
        }
    } else if (z > tz) {
        if (shown) {
            if (!furthestShown || furthestShown->position().z < z) furthestShown = &transform();
        } else if (!closestNonShown || closestNonShown->position().z > z) {
            closestNonShown = &transform();
        }
    } else if (shown && z < tz) {
        // Passed by the rider: the slot is freed, the detailed look stays.
        shown = false;
        --count;
    }
}

void InstanceLimit::LateUpdate() {
    if (!target) return;
    if (Is(closestNonShown) && count < LIMIT) {
        closestNonShown = nullptr;
        shown = true;
        ++count;
        HighQuality();
    } else if (Is(furthestShown) && closestNonShown &&
               closestNonShown->position().z < transform().position().z) {
        // With 10 slots taken, a holder at z 90 yields to a candidate at 40. The candidate takes
        // the slot in this pass if its LateUpdate comes later, otherwise in the next frame.
        furthestShown = nullptr;
        shown = false;
        --count;
        LowQuality();
    }
}

void InstanceLimit::OnDisable() {
    if (shown) {
        --count;
        shown = false;
    }
    if (Is(closestNonShown)) closestNonShown = nullptr;
    if (Is(furthestShown)) furthestShown = nullptr;
}

void InstanceLimit::HighQuality() {
    if (mesh) mesh->gameObject().SetActive(true);
    if (lod) lod->gameObject().SetActive(false);
}

void InstanceLimit::LowQuality() {
    if (mesh) mesh->gameObject().SetActive(false);
    if (lod) lod->gameObject().SetActive(true);
}
