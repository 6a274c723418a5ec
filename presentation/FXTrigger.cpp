/*
 * Turns physics contacts into effects and sounds. A collision plays at its first contact point,
 * aimed and pushed along the reversed relative velocity; a trigger event plays at the other
 * object, along that object's own motion. Both can end in PlaySound, so collisions, entries and
 * exits share one sound limit, while nextFX holds back collision effects alone.
 */
#include "presentation/FXTrigger.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "skater/SkateController.h"

namespace {

constexpr glm::vec3 kForward{0, 0, 1};

// A zero vector has no direction and cannot be normalised, so it gives the identity rotation.
glm::quat LookAlong(glm::vec3 direction) {
    return glm::length(direction) > 0 ? engine::Quat::LookRotation(glm::normalize(direction)) : engine::Quat::Identity;
}

} // namespace

void FXTrigger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "enter", enter);
    engine::Field(v, "exit", exit);
    engine::Field(v, "collide", collide);
    engine::Field(v, "sound", sound);
    engine::Field(v, "maxFXRate", maxFXRate);
    engine::Field(v, "maxSoundRate", maxSoundRate);
}

void FXTrigger::PlaySound(engine::Transform& at) {
    if (sound == SoundType::None) return;
    const float now = engine::Time::time();
    // A sound at 1.0 with a rate of 0.25 mutes further ones up to and including 1.25.
    if (now <= nextSound) return;
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(sound, true, false, &at);
    nextSound = now + maxSoundRate;
}

void FXTrigger::OnCollisionEnter(const engine::Collision& collision) {
    const float now = engine::Time::time();
    // Without a contact there is no point to play at; the sound below is still tried.
    if (collide && FXManager::instance && now > nextFX && collision.contactCount() > 0) {
        const glm::vec3 force = -collision.relativeVelocity;
        FXManager::instance->CreateFX(*collide, collision.GetContact(0).point, LookAlong(force), force, true);
        nextFX = now + maxFXRate;
    }
    PlaySound(transform());
}

void FXTrigger::TriggerFX(const ParticleFX& fx, engine::Collider& other, bool zeroToForward) {
    // A rigidbody's velocity comes first, then the skater's for a character controller; an object
    // with neither keeps forward.
    glm::vec3 velocity = kForward;
    engine::GameObject& object = other.gameObject();
    if (auto* body = object.GetComponent<engine::Rigidbody>()) {
        velocity = body->velocity();
    } else if (dynamic_cast<engine::CharacterController*>(&other) != nullptr) {
        if (auto* controller = object.GetComponent<SkateController>()) velocity = controller->velocity;
    }
    if (zeroToForward && glm::length(velocity) == 0) velocity = kForward;
    if (FXManager::instance) FXManager::instance->CreateFX(fx, other.transform().position(), LookAlong(velocity), velocity, true);
    PlaySound(other.transform());
}

void FXTrigger::OnTriggerEnter(engine::Collider& other) {
    if (enter) TriggerFX(*enter, other, true);
}

void FXTrigger::OnTriggerExit(engine::Collider& other) {
    // An object at rest leaves with zero velocity, so its effect gets no push and the identity
    // rotation.
    if (exit) TriggerFX(*exit, other, false);
}
