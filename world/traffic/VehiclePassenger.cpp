/*
 * Seats a vehicle's passenger as an animated figure and turns it into a ragdoll when the vehicle
 * crashes or is destroyed. Init records the seat pose and limb positions once, Crash detaches the
 * figure and makes its limbs dynamic, and Reset undoes this from those records. Ejection keeps
 * limbs and vehicle from colliding while the body spins clear.
 */
#include "world/traffic/VehiclePassenger.h"

#include "engine/resources/Fields.h"

#include "core/PhysicsTools.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace {

engine::Rigidbody* BodyAt(engine::Transform& t, std::string_view name) {
    engine::Transform* c = t.Find(name);
    return c ? c->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
}

}  // namespace

void VehiclePassenger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "pose", pose);
}

void VehiclePassenger::Awake() {
    *pelvis_ = BodyAt(transform(), "Pelvis");
    *middleSpine_ = BodyAt(transform(), "MiddleSpine");
    // Limits the spin that the strong torque in Ejection can build up.
    for (engine::Rigidbody* b : {pelvis_->get(), middleSpine_->get()})
        if (b) b->SetMaxAngularVelocity(15.0f);
}

void VehiclePassenger::Start() {
    if (!*owner_) *owner_ = transform().parent();
}

void VehiclePassenger::OnEnable() {
    Reset();
    if (engine::Animator* a = animator_->get()) a->SetTrigger(pose == PoseType::Cyclist ? "Cyclist" : "Vespa");
}

void VehiclePassenger::Init() {
    // A later run could record a thrown pose as the seat and would append the limb positions
    // twice.
    if (isInit_) return;
    isInit_ = true;
    seatPosition_ = transform().localPosition();
    seatRotation_ = transform().localRotation();
    *limbColliders_ = gameObject().GetComponentsInChildren<engine::Collider>(true);
    *animator_ = gameObject().GetComponentInChildren<engine::Animator>(true);
    *limbs_ = gameObject().GetComponentsInChildren<engine::Rigidbody>(true);
    for (engine::Rigidbody* limb : *limbs_) limbPositions_->push_back(limb->transform().localPosition());
}

void VehiclePassenger::Reset() {
    Init();
    // limbPositions_ runs parallel to limbs_, so both must keep the same order and length.
    for (std::size_t i = 0; i < limbs_->size(); ++i) (*limbs_)[i]->transform().SetLocalPosition((*limbPositions_)[i]);
    PhysicsTools::SetLimbState(*limbs_, true, glm::vec3(0.0f), false, false);
    if (engine::Animator* a = animator_->get()) a->SetEnabled(true);
    disableEject = false;
    // Only a detached passenger is put back under its owner, and the seat pose is local to that
    // parent.
    if (engine::Transform* o = owner_->get(); o && transform().parent() != o) {
        transform().SetParent(o, false);
        transform().SetLocalPosition(seatPosition_);
        transform().SetLocalRotation(seatRotation_);
    }
}

void VehiclePassenger::Crash(glm::vec3 velocity, const std::vector<engine::Ref<engine::Collider>>& vehicleColliders) {
    if (disableEject) return;
    Init();
    // A crash can come before Start, so the parent is noted here too, before it is cleared.
    if (!*owner_) *owner_ = transform().parent();
    transform().SetParent(nullptr);
    // A running animator would go on posing the limbs against the simulation.
    if (engine::Animator* a = animator_->get()) a->SetEnabled(false);
    PhysicsTools::SetLimbState(*limbs_, false, velocity, true, true);
    // A kinematic body drops the velocity it is given, so it is given again once dynamic.
    for (engine::Rigidbody* limb : *limbs_) limb->SetVelocity(velocity);
    if (!vehicleColliders.empty() && isActiveAndEnabled())
        StartRoutine(Ejection(vehicleColliders, PASSENGER_VEHICLE_COLLISION_DELAY));
}

// The list is taken by value because the routine outlives the call that started it.
engine::Routine VehiclePassenger::Ejection(std::vector<engine::Ref<engine::Collider>> vehicleColliders, float delay) {
    EnableCollision(vehicleColliders, false);
    while (delay > 0.0f) {
        // The torque is applied once per frame until the delay runs out.
        for (engine::Rigidbody* b : {pelvis_->get(), middleSpine_->get()})
            if (b) b->AddTorque(b->transform().up() * 4000.0f, engine::ForceMode::Force);
        delay -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    EnableCollision(vehicleColliders, true);
}

void VehiclePassenger::EnableCollision(const std::vector<engine::Ref<engine::Collider>>& colliders, bool enabled) {
    // The vehicle's Reset may call this before the passenger is enabled, when the limb list would
    // still be empty.
    Init();
    for (engine::Collider* limb : *limbColliders_)
        for (const auto& c : colliders)
            if (c) engine::Physics::IgnoreCollision(limb, c.get(), !enabled);
}
