/*
 * Lets the repel power-up take over a pedestrian, vehicle or other prop and throw it away. Repel
 * hands the object to one PowerupPush, frees its body and starts DestructionCheck; the push then
 * calls ApplyActivePush in each physics step. The object ends by flying far enough or by hitting
 * something once it is armed, and OnDisable gives it back from the push's list.
 */
#include "skater/Repellable.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"
#include "skater/PowerupPush.h"
#include "world/traffic/Destructible.h"
#include "world/traffic/PedestrianController.h"
#include "world/traffic/Vehicle.h"

void Repellable::Awake() {
    engine::GameObject& go = gameObject();
    *pedestrian_ = go.GetComponent<PedestrianController>();
    *vehicle_ = go.GetComponent<Vehicle>();
    *destructable_ = go.GetComponent<Destructible>();
    *rb_ = go.GetComponent<engine::Rigidbody>();
    isPedestrian = static_cast<bool>(*pedestrian_);
    isVehicle = static_cast<bool>(*vehicle_);
}

void Repellable::Start() {
    repelLayer = engine::LayerMask::NameToLayer(LAYER_REPEL);
    // A pedestrian is pushed at the pelvis, which replaces the body that Awake found on the object
    // itself.
    if (PedestrianController* p = pedestrian_->get())
        if (engine::Rigidbody* pelvis = p->pelvis()) *rb_ = pelvis;
}

void Repellable::AddForce(glm::vec3 force) {
    if (engine::Rigidbody* body = rb_->get()) body->AddForce(force);
}

void Repellable::Repel(engine::Collider& other) {
    // One push owns a target until OnDisable, so further contacts neither add it twice nor start a
    // second DestructionCheck.
    if (*activePush_ || other.gameObject().layer() != repelLayer) return;
    auto* push = other.gameObject().GetComponent<PowerupPush>();
    if (!push) return;  // a repel-layer collider without its power-up pushes nothing
    if (PedestrianController* p = pedestrian_->get()) p->Hit(glm::vec3(0.0f), false);
    if (Vehicle* v = vehicle_->get()) v->Crash();
    *activePush_ = push;
    push->AddItem(*this);
    StartRoutine(DestructionCheck());
    if (engine::Rigidbody* body = rb_->get()) {
        // A kinematic body ignores forces, so it has to be freed before the push can move it.
        body->SetIsKinematic(false);
        body->SetInterpolation(engine::Rigidbody::Interpolation::Interpolate);
    }
    onRepel->Invoke();
}

void Repellable::ApplyActivePush() {
    const PowerupPush* push = activePush_->get();
    engine::Rigidbody* body = rb_->get();
    const engine::SphereCollider* sphere = push ? push->sphereCollider() : nullptr;
    if (!body || !sphere) return;
    const engine::Transform& st = sphere->transform();
    const glm::vec3 centre = st.TransformPoint(sphere->center());
    const glm::vec3 s = st.lossyScale();
    // The largest absolute axis scale counts: radius 2 under scale (1, 3, -2) gives 6.
    const float radius = sphere->radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const glm::vec3 offset = body->position() - centre;
    const float length = glm::length(offset);
    // A body exactly at the centre gets a zero direction instead of a division by zero, and so no
    // torque.
    const glm::vec3 dir = length > 0.0f ? offset / length : glm::vec3(0.0f);
    // The axis is horizontal and square to the push: for a target straight ahead, dir (0, 0, 1)
    // gives axis (1, 0, 0) and torque (-5, 0, 0).
    const glm::vec3 axis = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), dir);
    const float up = isPedestrian ? push->pedestrianUpModifier : isVehicle ? push->vehicleUpModifier : 1.0f;
    body->AddExplosionForce(push->explosionForce, centre, radius, up, engine::ForceMode::Acceleration);
    body->AddTorque(axis * -5.0f, engine::ForceMode::Acceleration);
}

// Checks once a frame how far the object has moved from where it was hit, and arms
// explodeOnCollision only after TIME_TIL_DESTRUCTABLE, so the first contacts do not destroy it.
engine::Routine Repellable::DestructionCheck() {
    explodeOnCollision = false;
    float timer = 0.0f;
    const glm::vec3 start = transform().position();
    while (true) {
        timer += engine::Time::deltaTime();
        if (timer > TIME_TIL_DESTRUCTABLE) explodeOnCollision = true;
        if (glm::distance(start, transform().position()) < DESPAWN_DISTANCE) {
            co_await engine::NextFrame();
            continue;
        }
        if (Destructible* d = destructable_->get()) {
            const engine::Rigidbody* body = rb_->get();
            d->Destruct(body ? body->velocity() : glm::vec3(0.0f));
        } else {
            // Without a Destructible the object is just switched off, which also runs OnDisable
            // and leaves the push's list.
            gameObject().SetActive(false);
        }
        co_return;
    }
}

void Repellable::OnCollisionEnter(const engine::Collision& collision) {
    Destructible* d = destructable_->get();
    if (explodeOnCollision && d && !d->destroyed()) d->Destruct(-collision.relativeVelocity);
}

void Repellable::OnDisable() {
    if (PowerupPush* push = activePush_->get()) push->RemoveItem(*this);
    *activePush_ = nullptr;
    explodeOnCollision = false;
}
