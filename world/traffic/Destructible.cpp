/*
 * Turns a contact into the bursting of a prop. OnTriggerEnter filters by layer, Destruct(other,
 * layer) applies the contact rules and picks a force, and Destruct(force) bursts the parts, plays
 * the sound, counts the break and switches the object off. Calling the last one directly skips
 * both the layer and the `solid` checks.
 */
#include "world/traffic/Destructible.h"

#include "engine/resources/Fields.h"
#include "core/SessionReport.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "presentation/AudioManager.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "world/traffic/IDestructiblePart.h"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// The upward unit is added before scaling, so parts always get some lift: a rider at (0, 0, 10)
// gives (0, 1.5, 15), and with no rider it is (0, 1.5, 0).
glm::vec3 RiderForce() {
    const Skater* skater = Skater::Instance;
    const SkateController* movement = skater ? skater->movement.get() : nullptr;
    return ((movement ? movement->velocity : glm::vec3(0.0f)) + kUp) * 1.5f;
}

void CollectParts(engine::Transform& t, std::vector<engine::Ref<engine::Component>>& out) {
    engine::GameObject& go = t.gameObject();
    // An inactive object ends the walk for its whole branch, so active children below it are not
    // collected either.
    if (!go.activeSelf()) return;
    for (std::size_t i = 0; i < go.componentCount(); ++i)
        if (dynamic_cast<IDestructiblePart*>(go.GetComponentAt(i))) out.emplace_back(go.GetComponentAt(i));
    for (std::size_t i = 0; i < t.childCount(); ++i) CollectParts(*t.GetChild(i), out);
}

}  // namespace

void Destructible::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "sfx", sfx);
    engine::Field(v, "solid", solid);
}

void Destructible::Awake() {
    // The layer numbers are static, so the first instance to wake fills them in for all the
    // others.
    if (setLayers) return;
    setLayers = true;
    skaterLayer = engine::LayerMask::NameToLayer("Skater");
    shieldLayer = engine::LayerMask::NameToLayer("PowerupShield");
    riderLayer = engine::LayerMask::NameToLayer("Rider");
    pedestrianLayer = engine::LayerMask::NameToLayer("Pedestrian");
    vehicleLayer = engine::LayerMask::NameToLayer("Vehicle");
}

bool Destructible::destroyed() const { return !gameObject().activeSelf(); }

void Destructible::OnTriggerEnter(engine::Collider& other) {
    const int layer = other.gameObject().layer();
    if (layer == skaterLayer || layer == shieldLayer || layer == riderLayer || layer == pedestrianLayer ||
        layer == vehicleLayer)
        Destruct(other, layer);
}

void Destructible::Destruct(engine::Collider& other, int layer) {
    // Tested before `solid` and the trigger check, so the shield breaks solid props and works even
    // when its collider is a trigger.
    if (layer == shieldLayer) {
        Destruct(RiderForce());
        return;
    }
    if (solid || other.isTrigger()) return;
    if (layer == skaterLayer) {
        Destruct(RiderForce());
        return;
    }
    const engine::Rigidbody* body = other.attachedRigidbody();
    // A collider without a rigid body still breaks the prop, but its parts burst with no push.
    Destruct(body ? (body->velocity() + kUp) * 1.5f : glm::vec3(0.0f));
}

void Destructible::Destruct(glm::vec3 force) {
    if (!found_) {
        found_ = true;
        CollectParts(transform(), *destructibleParts_);
    }
    // A part's burst may switch this object off; the copy keeps the walk valid.
    const auto parts = *destructibleParts_;
    for (const auto& part : parts)
        if (auto* p = dynamic_cast<IDestructiblePart*>(part.get())) p->Destruct(force);
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(sfx, true, false, &transform());
    SessionReport::Count("street", "broken");
    // Comes last because switching off leads to OnDisable, which forgets the collected parts; the
    // next use then searches again.
    gameObject().SetActive(false);
}
