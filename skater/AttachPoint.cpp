/*
 * Keeps a socket's list of attachables and moves items in and out of its hierarchy. AllowAttach
 * only answers a question: Attach checks neither the type nor the rider, so the caller has to ask
 * first. Attach and Detatch change the parent and the list together. Despawn goes through that
 * same list and leaves only live entries in it.
 */
#include "skater/AttachPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Fields.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "skater/SkaterAttachable.h"

void AttachPoint::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "attractAngleCuttoff", attractAngleCuttoff);
    engine::Field(v, "attachRadius", attachRadius);
    engine::Field(v, "snapRadius", snapRadius);
    engine::Field(v, "attractSmooth", attractSmooth);
    engine::Field(v, "rotateSpeed", rotateSpeed);
    engine::Field(v, "fixedAttachPoint", fixedAttachPoint);
    engine::Field(v, "attachType", type);  // "type" names the component in templates
}

void AttachPoint::Awake() {
    sphereCollider = gameObject().GetComponent<engine::SphereCollider>();
}

// The cosine falls as the angle grows, so a wider cutoff gives a smaller limit: 45 degrees gives
// about 0.707, 90 gives about 0.
float AttachPoint::angleLimit() const {
    return std::cos(attractAngleCuttoff * 3.14159265f / 180.0f);
}

bool AttachPoint::AllowAttach(const SkaterAttachable& item) const {
    const Skater* skater = Skater::Instance;
    // Without a skater or a rider, the type alone decides.
    const Rider* rider = skater ? skater->rider.get() : nullptr;
    if (rider && rider->hasAttachment()) return false;
    return type == item.type;
}

void AttachPoint::Attach(SkaterAttachable& item) {
    for (const auto& listed : attachables)
        if (listed.get() == &item) return;
    // The world pose is kept, so the item does not jump when it changes parent.
    item.transform().SetParent(&transform(), true);
    attachables.emplace_back(&item);
}

void AttachPoint::Detatch(SkaterAttachable& item, engine::Transform* newParent) {
    const auto it = std::find_if(attachables.begin(), attachables.end(),
                                 [&](const engine::Ref<SkaterAttachable>& r) { return r.get() == &item; });
    // An item that is not listed keeps its parent, so a repeated call is harmless.
    if (it == attachables.end()) return;
    attachables.erase(it);
    item.transform().SetParent(newParent, true);
}

void AttachPoint::Despawn() {
    // Each despawn detaches its item from this list, so walk a copy.
    const auto items = attachables;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (SkaterAttachable* item = it->get()) item->Despawn();
    // Items destroyed meanwhile leave empty entries behind; they hold nothing.
    std::erase_if(attachables, [](const engine::Ref<SkaterAttachable>& r) { return !r; });
}
