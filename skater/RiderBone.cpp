#include "skater/RiderBone.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "skater/Rider.h"
#include "engine/physics/Rigidbody.h"
#include "world/traffic/Vehicle.h"

void RiderBone::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "soundRate", soundRate);
}

void RiderBone::Awake() {
    rider_ = gameObject().GetComponentInParent<Rider>(true);
    if (!rider_) SetEnabled(false);
}

void RiderBone::OnCollisionEnter(const engine::Collision& collision) {
    Rider* r = rider_.get();
    if (!r || !enabled() || collision.contactCount() == 0) return;
    const auto contact = collision.GetContact(0);
    r->BoneImpact(contact.point, glm::length(collision.relativeVelocity), contact.normal);
    const float now = engine::Time::time();
    if (now >= nextSound) {
        // The object hit is the body the collider belongs to: a vehicle is one body whose
        // colliders sit on children of the object that carries its `Vehicle`.
        engine::GameObject* hit = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
        if (AudioManager* audio = AudioManager::instance; audio && hit && hit->GetComponent<Vehicle>())
            audio->PlaySoundEffect(AudioManager::SoundType::HitMetal, true, false, &hit->transform());
        nextSound = now + soundRate;
    }
}
