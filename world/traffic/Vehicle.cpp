/*
 * Moves one vehicle in two ways: as a rigidbody on wheels near the skater, and as a kinematic
 * glide along its lane curve elsewhere. Init caches the child objects and start pose, and Reset
 * returns to that pose and drops the lane, so a lane must be assigned after a Reset and before
 * OnEnable, which chooses between gliding and parking. Each Update settles braking first, then
 * runs the step for the current state, then checks whether the vehicle has fallen behind. Once
 * enabled, it changes state through ApplyStateChanges, which keeps physics, sound and shadow in
 * step with the kind of motion.
 */
#include "world/traffic/Vehicle.h"

#include "engine/resources/Fields.h"

#include <glm/geometric.hpp>

#include "core/MathTools.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "world/traffic/TriggerZone.h"
#include "world/traffic/VehicleControlNode.h"
#include "world/traffic/VehiclePassenger.h"
#include "world/traffic/VehicleSpawner.h"
#include "world/traffic/VehicleWheel.h"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

engine::GameObject* Child(engine::Transform& t, std::string_view name) {
    engine::Transform* c = t.Find(name);
    return c ? &c->gameObject() : nullptr;
}

TriggerZone* ZoneUnder(engine::Transform& t, std::string_view name) {
    engine::GameObject* go = Child(t, name);
    return go ? go->GetComponentInChildren<TriggerZone>(true) : nullptr;
}

}  // namespace

void Vehicle::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "motorTorque", motorTorque);
    engine::Field(v, "brakeTorque", brakeTorque);
    engine::Field(v, "lookAheadDistance", lookAheadDistance);
    engine::Field(v, "brakeStrength", brakeStrength);
    engine::Field(v, "frontWheelForwardStiffness", frontWheelForwardStiffness);
    engine::Field(v, "frontWheelLateralStiffness", frontWheelLateralStiffness);
    engine::Field(v, "rearWheelForwardStiffness", rearWheelForwardStiffness);
    engine::Field(v, "rearWheelLateralStiffness", rearWheelLateralStiffness);
    engine::Field(v, "hornSound", hornSound);
    engine::Field(v, "hornDurationMin", hornDurationMin);
    engine::Field(v, "hornDurationMax", hornDurationMax);
    engine::Field(v, "alwaysBrake", alwaysBrake);
    engine::Field(v, "crashOnCollision", crashOnCollision);
    engine::Field(v, "passenger", passenger);
}

// --- Life ----------------------------------------------------------------------------------------

void Vehicle::Init() {
    // Both Awake and SetPositionAndRotation call this. A second run would append the wheels and
    // colliders again, add a second horn handler and record a lane position as the start pose.
    if (isInit_) return;
    isInit_ = true;
    vehicleDespawnLayer_ = engine::LayerMask::NameToLayer("VehicleDespawn");
    engine::Transform& t = transform();
    *rBody_ = gameObject().GetComponent<engine::Rigidbody>();
    startPosition_ = t.localPosition();
    startRotation_ = t.localRotation();
    // The body takes its centre of mass in local space, so the marker's world position is
    // converted first.
    if (engine::Transform* com = t.Find("COM"); com && rBody())
        rBody()->SetCenterOfMass(t.InverseTransformPoint(com->position()));
    *colliderRoot_ = Child(t, "Collision");
    *lookAhead_ = t.Find("LookAhead");
    *mesh_ = Child(t, "Mesh");
    *mySound_ = gameObject().GetComponentInChildren<engine::AudioSource>(true);
    // Honk swaps the clip on this same source, so the engine clip is remembered here for Honk and
    // Reset to put back.
    if (engine::AudioSource* s = mySound_->get()) *engineSound_ = s->clip();
    *brakeSensor_ = ZoneUnder(t, "BrakeSensor");
    *hornSensor_ = ZoneUnder(t, "HornSensor");
    if (TriggerZone* horn = hornSensor()) {
        // The handler holds a Ref and tests it before use, because the zone's event may fire once
        // the vehicle is gone or disabled.
        engine::Ref<Vehicle> self(this);
        (*horn->onOccupied).Add([self] {
            if (self && self->hornSound && self->isActiveAndEnabled()) self->StartRoutine(self->Honk());
        });
    }
    for (VehicleWheel* w : gameObject().GetComponentsInChildren<VehicleWheel>(true)) wheels_->emplace_back(w);
    // Update overwrites motorTorque while Stopped or in Physics, so the template value is kept
    // apart.
    startTorque = motorTorque;
    if (engine::GameObject* root = colliderRoot_->get())
        for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>(true)) vehicleColliders_->emplace_back(c);
    if (engine::GameObject* mesh = mesh_->get()) *shadow_ = Child(mesh->transform(), "VehicleShadow");
    // Height of the body in its template, which Lerp adds above the lane curve.
    yOffsetResting = t.localPosition().y;
}

void Vehicle::Awake() {
    // A vehicle placed by its lane before its first activation is already set up and on its
    // lane: a reset here would drop the lane.
    if (isInit_) return;
    // Init must come first: Reset writes back the start pose that Init records, and would
    // otherwise move the vehicle to the local origin.
    Init();
    Reset();
}

void Vehicle::Reset() {
    // This can cut Honk off halfway, so the flag and the clip are restored by hand below. A flag
    // left true would block every later honk.
    StopAllRoutines();
    isHonking = false;
    if (engine::AudioSource* s = mySound_->get()) s->SetClip(*engineSound_);
    // Assigned directly, so ApplyStateChanges does not run here. Starting from Invalid also makes
    // the next change to Lerping count as an entry.
    state = nextState = VehicleState::Invalid;
    *spawner_ = nullptr;
    if (engine::Rigidbody* rb = rBody()) {
        rb->SetDetectCollisions(true);
        // The body has to be dynamic before its velocities are set, since a kinematic one drops
        // them.
        rb->SetIsKinematic(false);
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (engine::GameObject* mesh = mesh_->get()) mesh->SetActive(true);
    if (engine::GameObject* root = colliderRoot_->get()) root->SetActive(true);
    steeringAngle = 0.0f;
    handbrake = false;
    currentNode = nullptr;
    currentNodeIndex = -1;
    crashed = false;
    ClearLerpingVelocities();
    bPhysicsEnabled = true;
    transform().SetLocalPosition(startPosition_);
    transform().SetLocalRotation(startRotation_);
    // A passenger's Ejection ends by letting it collide with the vehicle, so the pair is set to
    // ignore each other again.
    if (VehiclePassenger* p = passenger.get()) p->EnableCollision(vehicleColliders(), false);
}

void Vehicle::TearDown() {
    Reset();
    if (VehiclePassenger* p = passenger.get()) p->Reset();
}

void Vehicle::OnEnable() {
    const bool onPath = isOnPath();
    nextState = onPath ? VehicleState::Lerping : VehicleState::Stopped;
    ApplyStateChanges();
    // With a lane this ends in EnablePhysics(false), which also switches both sensors off. The
    // lines below must therefore come afterwards: Lerp needs the brake sensor to stop for
    // obstacles.
    EnableHandbrake(!onPath);
    if (TriggerZone* horn = hornSensor()) horn->gameObject().SetActive(onPath);
    if (TriggerZone* brake = brakeSensor()) brake->gameObject().SetActive(onPath);
    if (engine::AudioSource* s = mySound_->get()) s->gameObject().SetActive(onPath);
}

void Vehicle::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    // May run before Awake, so the template pose is recorded before the move overwrites it.
    Init();
    transform().SetPositionAndRotation(position, rotation);
    if (engine::Rigidbody* rb = rBody()) {
        // The body is moved along with the transform because ApplyStateChanges looks up the lane
        // distance from the body's position.
        rb->SetPosition(position);
        rb->SetRotation(rotation);
    }
}

void Vehicle::SetSpawner(VehicleSpawner* lane) { *spawner_ = lane; }

bool Vehicle::isOnPath() const { return spawner() && spawner()->path(); }

// --- States --------------------------------------------------------------------------------------

void Vehicle::ChangeState(VehicleState s) {
    nextState = s;
    ApplyStateChanges();
}

// Side effects happen only on entering or leaving Lerping. Going from Physics to Stopped or back
// merely assigns the state, so the wheels, sound and shadow stay on.
void Vehicle::ApplyStateChanges() {
    if (state == VehicleState::Lerping && nextState != VehicleState::Lerping) {
        EnablePhysics(true);
        EnableAudio(true);
        EnableShadow(true);
        motorTorque = startTorque;
        brakeTorque = 0.0f;
        for (auto& w : *wheels_)
            if (w && w->wheel()) {
                w->wheel()->SetMotorTorque(motorTorque);
                w->wheel()->SetBrakeTorque(0.0f);
            }
        // Only the smoothing rate is cleared. endLerpingVelocity keeps the glide speed so that
        // AddLeftoverLerpingVelocity can hand it over to the simulated body.
        endLerpingVelocityVelocity = 0.0f;
    }
    // Worked out before state is overwritten, since the test needs the old value.
    const bool entering = state != VehicleState::Lerping && nextState == VehicleState::Lerping;
    state = nextState;
    if (entering) {
        EnablePhysics(false);
        EnableAudio(false);
        EnableShadow(false);
        if (VehicleSpawner* lane = spawner(); lane && rBody())
            lerpingDistance = lane->TFToDistance(lane->GetNearestPointTF(rBody()->position()));
        ClearLerpingVelocities();
    }
}

void Vehicle::ClearLerpingVelocities() {
    lerpingVelocity = lerpingVelocityVelocity = 0.0f;
    positionVelocity = glm::vec3(0.0f);
    endLerpingVelocity = endLerpingVelocityVelocity = 0.0f;
}

// --- Switches ------------------------------------------------------------------------------------

void Vehicle::EnablePhysics(bool e) {
    // Wheels, body and sensors are switched together, and bPhysicsEnabled decides whether Update
    // evaluates braking at all.
    for (auto& w : *wheels_)
        if (w) w->SetEnabled(e);
    if (engine::Rigidbody* rb = rBody()) {
        rb->SetIsKinematic(!e);
        rb->SetInterpolation(e ? engine::Rigidbody::Interpolation::Interpolate : engine::Rigidbody::Interpolation::None);
    }
    bPhysicsEnabled = e;
    if (TriggerZone* horn = hornSensor()) horn->gameObject().SetActive(e);
    if (TriggerZone* brake = brakeSensor()) brake->gameObject().SetActive(e);
}

void Vehicle::EnableAudio(bool e) {
    if (engine::AudioSource* s = mySound_->get()) {
        s->gameObject().SetActive(e);
        s->SetEnabled(e);
    }
}

void Vehicle::EnableShadow(bool e) {
    if (engine::GameObject* shadow = shadow_->get()) shadow->SetActive(e);
}

// Switches the wheels alone; the body, the sensors and bPhysicsEnabled stay as they are.
void Vehicle::EnableWheelColliders(bool e) {
    for (auto& w : *wheels_)
        if (w) w->SetEnabled(e);
}

// An inactive vehicle cannot start the settling routine, so even a held handbrake then switches
// physics off at once. The flag itself makes EvaluateBraking choose Stopped for as long as it is
// set.
void Vehicle::EnableHandbrake(bool e) {
    handbrake = e;
    if (e && isActiveAndEnabled()) StartRoutine(Resting());
    else EnablePhysics(false);
}

// For this second the vehicle can drop onto its wheels, while FixedUpdate damps its motion if it
// is Stopped. Afterwards the body is kinematic and holds its place.
engine::Routine Vehicle::Resting() {
    EnablePhysics(true);
    co_await engine::WaitForSeconds(1.0f);
    EnablePhysics(false);
}

// --- Frame ---------------------------------------------------------------------------------------

void Vehicle::Update() {
    // Lerp divides by the frame time, so a step of zero must not get that far.
    if (engine::Time::timeScale() == 0.0f || engine::Time::deltaTime() == 0.0f) return;
    // Runs before the switch so that a change of state takes effect in the same frame. A gliding
    // vehicle normally has physics off and skips this; Lerp does its own sensor check.
    if (bPhysicsEnabled) EvaluateBraking();
    switch (state) {
        case VehicleState::Stopped:
            motorTorque = 0.0f;
            // Near the skater this changes nothing for a Stopped vehicle, and EvaluateBraking is
            // what returns it to Physics. Out of range it goes over to gliding.
            if (isOnPath()) EvaluateDistanceMode();
            break;
        case VehicleState::Physics:
            motorTorque = isOnPath() && currentNode ? currentNode->motorTorque : startTorque;
            brakeTorque = 0.0f;
            if (isOnPath()) {
                // The target is refreshed about every 18 frames at 60 frames per second, while
                // steering towards the stored target runs every frame.
                if (engine::Time::time() - lastTargetUpdate > NODE_REFRESH_PERIOD) {
                    spawner()->UpdateTargets(*this);
                    lastTargetUpdate = engine::Time::time();
                }
                // Steering comes first because the leftover glide speed is added along the new
                // steeringAngle.
                SteerToTarget();
                AddLeftoverLerpingVelocity();
                EvaluateDistanceMode();
            }
            break;
        case VehicleState::Lerping:
            // A negative index means no control node has been assigned yet, so only the distance
            // check runs.
            if (currentNodeIndex < 0) {
                EvaluateDistanceMode();
            } else {
                Lerp();
                // Lerp may end in Despawn. If that disables the vehicle, OnDisable has reset the
                // state and dropped the lane, and a distance check would put it into a driving
                // state again.
                if (state == VehicleState::Lerping && isOnPath()) EvaluateDistanceMode();
            }
            break;
        default: break;
    }
    // A despawn above switched the vehicle off.
    if (isActiveAndEnabled()) CheckBehind();
}

// Chooses Physics only when the handbrake and alwaysBrake are off, there is a lane, the speed is
// within the node's limit and the brake sensor is empty. Every other case with a body gives
// Stopped.
void Vehicle::EvaluateBraking() {
    const engine::Rigidbody* rb = rBody();
    if (!rb) return;
    if (!handbrake && !alwaysBrake && isOnPath()) {
        const float nodeVelocity = currentNode ? currentNode->velocity() : 0.0f;
        // Holds the speed by switching between braking and driving. With a node speed of 5, a body
        // at 5.2 becomes Stopped and is damped, and at 4.9 it may drive again. Without a node the
        // limit is 0.
        if (glm::length(rb->velocity()) > nodeVelocity) {
            if (state != VehicleState::Stopped) ChangeState(VehicleState::Stopped);
            return;
        }
        const TriggerZone* brake = brakeSensor();
        // A vehicle with no brake sensor counts as having a clear road.
        if (!brake || !brake->isOccupied()) {
            if (state != VehicleState::Physics) ChangeState(VehicleState::Physics);
            return;
        }
    }
    if (state != VehicleState::Stopped) ChangeState(VehicleState::Stopped);
}

// Compares z only, so sideways distance and height play no part. With the skater at z 100, a
// gliding vehicle at 60 switches to Physics and a simulated one at 150 goes back to Lerping.
// Without a skater nothing is near, so the vehicle glides.
void Vehicle::EvaluateDistanceMode() {
    const Skater* skater = Skater::Instance;
    const float z = transform().position().z;
    const float skaterZ = skater ? skater->transform().position().z : 0.0f;
    const bool near = skater && skaterZ > z - PHYSICS_LOD_DISTANCE && skaterZ < z + PHYSICS_LOD_DISTANCE;
    // Stopped is left out on purpose of this test: waking it here would undo the decision of
    // EvaluateBraking.
    if (near && (state == VehicleState::Lerping || state == VehicleState::Invalid || state == VehicleState::Load))
        ChangeState(VehicleState::Physics);
    else if (!near && state != VehicleState::Lerping)
        ChangeState(VehicleState::Lerping);
}

void Vehicle::FixedUpdate() {
    if (state != VehicleState::Stopped) return;
    // Takes a fixed share off the speed at each step, whatever the mass. With brakeStrength 10 and
    // a step of 0.02 s the share is 0.2, so 10 m/s falls to 8 and then 6.4. The product has to
    // stay below 1, or the body would stop dead or be pushed backwards.
    if (engine::Rigidbody* rb = rBody(); rb && !rb->isKinematic())
        rb->AddForce(-rb->velocity() * engine::Time::fixedDeltaTime() * brakeStrength, engine::ForceMode::VelocityChange);
}

void Vehicle::SteerToTarget() {
    const engine::Rigidbody* rb = rBody();
    const engine::Transform* ahead = lookAhead();
    if (!rb || !ahead) return;
    const glm::quat q = rb->rotation();
    // Measured around the body's own up axis, from its forward direction to the line from the
    // look-ahead point to the target. A target one metre ahead and one to the right gives 45.
    steeringAngle = MathTools::AngleSigned(q * kForward, currentTarget - ahead->position(), q * kUp);
    // The sensor turns with the steering so that it covers the way the vehicle is about to go; its
    // pitch and roll are kept.
    if (TriggerZone* brake = brakeSensor()) {
        engine::Transform& bt = brake->transform();
        glm::vec3 euler = bt.localEulerAngles();
        euler.y = steeringAngle;
        bt.SetLocalEulerAngles(euler);
    }
}

void Vehicle::AddLeftoverLerpingVelocity() {
    engine::Rigidbody* rb = rBody();
    if (!rb || endLerpingVelocity <= engine::Mathf::Epsilon) return;
    const float dt = engine::Time::deltaTime();
    endLerpingVelocity = engine::Mathf::SmoothDamp(endLerpingVelocity, 0.0f, endLerpingVelocityVelocity, 0.1f,
                                                   engine::Mathf::Infinity, dt);
    const glm::quat q = rb->rotation();
    const glm::vec3 dir = engine::Quat::AngleAxis(steeringAngle, q * kUp) * (q * kForward);
    // The factor of 60 makes the push independent of the frame rate: dt times 60 is 1 at 60 frames
    // per second and 2 at 30, where half as many pushes are made.
    rb->SetVelocity(rb->velocity() + dir * endLerpingVelocity * dt * 60.0f);
}

// Advances the distance along the lane at a smoothed node speed, then eases the body towards the
// pose at that distance. The end of the lane and an occupied brake sensor both return before the
// body is moved.
void Vehicle::Lerp() {
    VehicleSpawner* lane = spawner();
    engine::Rigidbody* rb = rBody();
    if (!lane || !rb) return;
    const float dt = engine::Time::deltaTime();
    currentNodeIndex = lane->UpdateControlNodeIndex(currentNodeIndex, lane->DistanceToTF(lerpingDistance));
    currentNode = lane->GetControlNode(currentNodeIndex);
    const float nodeVelocity = currentNode ? currentNode->velocity() : 0.0f;
    lerpingVelocity = engine::Mathf::SmoothDamp(lerpingVelocity, nodeVelocity, lerpingVelocityVelocity, 0.1f,
                                                engine::Mathf::Infinity, dt);
    lerpingDistance = lane->UpdateLerp(lerpingDistance, lerpingVelocity * dt);
    if (lane->IsAtEnd(lane->DistanceToTF(lerpingDistance))) {
        Despawn();
        return;
    }
    if (const TriggerZone* brake = brakeSensor(); brake && brake->isOccupied()) {
        rb->SetVelocity(glm::vec3(0.0f));
        // Speed builds up from zero again once the sensor is free, and no leftover speed is passed
        // on if physics takes over meanwhile.
        ClearLerpingVelocities();
        return;
    }
    glm::vec3 frontPos(0.0f), rearPos(0.0f);
    glm::quat frontRot(1, 0, 0, 0), rearRot(1, 0, 0, 0);
    // The pose blends a point 1 ahead with one 4 behind. A fifth of the way back over that span of
    // 5 is exactly 1, so on a straight lane the result lies at lerpingDistance, while in a bend it
    // follows the chord between the two points.
    lane->GetPositionAndRotation(lane->DistanceToTF(lane->UpdateLerp(lerpingDistance, 1.0f)), frontPos, frontRot);
    lane->GetPositionAndRotation(lane->DistanceToTF(lane->UpdateLerp(lerpingDistance, -4.0f)), rearPos, rearRot);
    const glm::vec3 targetPos = engine::Vec::Lerp(frontPos, rearPos, 0.2f) + transform().up() * yOffsetResting;
    const glm::quat targetRot = engine::Quat::Slerp(frontRot, rearRot, 0.2f);
    const glm::vec3 current = rb->position();
    const glm::vec3 next = engine::Vec::SmoothDamp(current, targetPos, positionVelocity, 0.1f, engine::Mathf::Infinity, dt);
    // Speed of the step really taken, so 0.1 m in 0.02 s gives 5 m/s. Its length is stored for the
    // handover to physics.
    const glm::vec3 velocity = (next - current) / dt;
    endLerpingVelocity = glm::length(velocity);
    rb->SetPosition(next);
    rb->SetVelocity(velocity);
    // Turning is capped at 80 degrees per second, or 1.6 degrees in a frame of 0.02 s.
    rb->SetRotation(engine::Quat::RotateTowards(rb->rotation(), targetRot, 80.0f * dt));
}

void Vehicle::CheckBehind() {
    const Skater* skater = Skater::Instance;
    const Rider* rider = skater ? skater->rider.get() : nullptr;
    const engine::Transform* pelvis = rider ? rider->pelvis.get() : nullptr;
    // With the pelvis at z 200, a vehicle at 150 or less leaves. Without a rider or pelvis nothing
    // is removed, and a parked vehicle stays because Despawn needs a lane.
    if (pelvis && transform().position().z <= pelvis->position().z - MAX_BEHIND) Despawn();
}

// --- Contacts ------------------------------------------------------------------------------------

void Vehicle::OnCollisionEnter(const engine::Collision&) { Crash(); }

void Vehicle::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger() && other.gameObject().layer() == vehicleDespawnLayer_) Despawn();
}

void Vehicle::Crash() {
    // The crashed flag makes further contacts do nothing until Reset clears it.
    if (!crashOnCollision || crashed) return;
    engine::Rigidbody* rb = rBody();
    if (rb) rb->SetConstraints(0);
    // Passing the vehicle's colliders starts the passenger's Ejection, which lets it get clear of
    // them first.
    if (VehiclePassenger* p = passenger.get()) p->Crash(rb ? rb->velocity() : glm::vec3(0.0f), vehicleColliders());
    crashed = true;
}

void Vehicle::Destruct(glm::vec3 force) {
    VehiclePassenger* p = passenger.get();
    if (!p) return;
    const engine::Rigidbody* rb = rBody();
    const glm::vec3 bodyDir = engine::Vec::Normalized(rb ? rb->velocity() : glm::vec3(0.0f));
    // Turns the blast a tenth of the way towards the vehicle's travel, then a tenth towards up. A
    // level blast of 10 along the direction of travel is tilted up by 9 degrees and throws the
    // passenger at 11.
    const glm::vec3 dir = engine::Vec::Slerp(engine::Vec::Slerp(engine::Vec::Normalized(force), bodyDir, 0.1f), kUp, 0.1f);
    // The empty collider list means no Ejection routine runs.
    p->Crash(dir * glm::length(force) * 1.1f, {});
}

void Vehicle::Despawn() {
    if (isOnPath()) spawner()->Despawn(*this);
}

engine::Routine Vehicle::Honk() {
    engine::AudioSource* source = mySound_->get();
    // Anything entering the zone during a honk is ignored, so honks neither overlap nor lengthen
    // one another.
    if (isHonking || !source) co_return;
    isHonking = true;
    source->SetClip(hornSound);
    source->Play();
    co_await engine::WaitForSeconds(engine::Random::Range(hornDurationMin, hornDurationMax));
    // Fetched again because the source may have gone during the wait.
    if (engine::AudioSource* s = mySound_->get()) {
        s->Stop();
        s->SetClip(*engineSound_);
        s->Play();
    }
    isHonking = false;
}
