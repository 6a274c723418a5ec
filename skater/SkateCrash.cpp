// The skate controller's limits, hits and crashes.

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "skater/CrashZone.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"
#include "skater/TrickController.h"
#include "world/traffic/Destructible.h"

namespace {

// Decides when a ride ends in a crash and what a lesser hit does instead. HitScan sweeps ahead of
// the rider and OnControllerColliderHit takes real contacts; both drop floor contacts and pass the
// rest to ProcessHit, which sorts them by layer. Live crashes pass through Crash and recorded ones
// through PlayRecordedCrash, and both end in RaiseCrash. The shared isCrashed_ flag keeps a live
// rider from crashing again until SetCrashed clears it.
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Uses the layer number as a bit position, so layer 8 tests bit 256. Layers must lie in 0 to 31
// for the shift to be defined.
bool InMask(std::uint32_t mask, const engine::GameObject& go) {
    return (mask & (1u << static_cast<unsigned>(go.layer()))) != 0;
}

// A hazard the revive's protection let the rider pass, for the session report.
void CountIgnoredHazard(bool ghost) {
    if (!ghost) SessionReport::Count("skater", "hazardsIgnored");
}

}  // namespace

// The flag changes before the grind ends, so onGrind listeners already see the new state. There is
// no test for an unchanged value: each call raises onCrashSet.
void SkateController::SetCrashed(bool value) {
    isCrashed_ = value;
    if (value && isGrinding()) EndGrindMode();
    onCrashSet.Invoke(this, value);
}

// Gate for live crashes: god mode, an earlier crash or being a ghost each turn the call into a
// no-op, so callers need not check first.
void SkateController::Crash(CrashType crashType, engine::GameObject* entity) {
    if (isGodMode || isCrashed_ || bGhost()) return;
    RaiseCrash(crashType, entity);
}

// Mirror of Crash for ghosts, without the god mode test. It passes no entity, so the recorded type
// reaches the listeners unchanged.
void SkateController::PlayRecordedCrash(CrashType crashType) {
    if (isCrashed_ || !bGhost()) return;
    RaiseCrash(crashType, nullptr);
}

// The given type is only a default, since the entity struck can replace it. A LandOnTrick crash on
// an object under a CrashZone is reported with the zone's type.
void SkateController::RaiseCrash(CrashType crashType, engine::GameObject* entity) {
    // A recorded skater's crashed flag comes from its recording (the replay sets it).
    if (!bGhost()) SetCrashed(true);
    // Scaled before onCrash is raised, so listeners receive the reduced velocity.
    velocity *= CRASH_VELOCITY_SCALE;
    auto* cc = characterController_.get();
    if (cc) cc->SetEnabled(false);
    if (auto* t = tricks_.get()) t->AbortAll();
    CrashType type = crashType;
    if (entity) {
        // A CrashZone on the object or a parent wins over the layer tests, which lets a level
        // piece choose its own crash type.
        if (const auto* zone = entity->GetComponentInParent<CrashZone>(true))
            type = zone->crashType;
        else if (InMask(vehicleMask, *entity))
            type = CrashType::Vehicle;
        else if (InMask(pedestrianMask, *entity))
            type = CrashType::Pedestrian;  // the action camera frames the pedestrian's head, once it exists
    }
    if (AudioManager::instance) AudioManager::instance->PlayOutro(true);
    GameData::crashTypes.push_back(static_cast<std::int32_t>(type));
    onCrash.Invoke(this, velocity, type, entity);
}

// Leaving the ground in mid-skid crashes at once, while a grind is exempt from both the slope and
// the skid checks. A skid has two stages: one call starts it and a later one crashes when its time
// is up.
void SkateController::CheckSkaterLimits() {
    const SkateMovementData& c = cfg();
    if (!isGrounded_) {
        if (isSkiddingOut_) Crash(CrashType::Skid, nullptr);
        return;
    }
    if (isGrinding()) return;
    engine::Transform& xf = transform();
    // Tests the tilt of the skater's own up axis, not groundNormal, which CheckGround has already
    // replaced with straight up on slopes that are too steep.
    if (!isSkatableSlope(xf.rotation() * kUp)) {
        Crash(CrashType::Environment, nullptr);
        return;
    }
    if (!isSkiddingOut_) {
        if (sectionForwardOffset > c.turnCrashThreshold) {
            // Bends the velocity towards the section's direction at equal speed, then flattens it
            // onto the ground plane so the skid adds no lift.
            velocity = engine::Vec::Slerp(velocity, sectionForward * glm::length(velocity), SKID_SECTION_FORWARD_BIAS);
            velocity = engine::Vec::ProjectOnPlane(velocity, groundNormal);
            // The value is 1 when the section runs off to the skater's left and -1 otherwise,
            // including dead ahead.
            skidDirection = glm::dot(xf.right(), sectionForward) < 0.0f ? 1 : -1;
            isSkiddingOut_ = true;
            skidStartTime = Now();
            onSkidOut.Invoke();
        }
    } else if (Now() - skidStartTime >= SKID_DURATION) {
        Crash(CrashType::Skid, nullptr);
    }
}

// Sweeps the controller's capsule along the velocity, so the reach grows with speed: at speed 10 a
// lookAhead of 0.1 looks 1 unit ahead.
void SkateController::HitScan(float lookAhead) {
    if (isCrashed_) return;
    const auto* cc = characterController_.get();
    if (!cc) return;
    const engine::Transform& xf = transform();
    const float height = cc->height();
    const float radius = cc->radius();
    const glm::vec3 centre = xf.TransformPoint(cc->center());
    const glm::vec3 p1 = centre - kUp * (height * 0.5f);
    const glm::vec3 p2 = p1 + kUp * height;
    const float speed = glm::length(velocity);
    // Must come before the cast, which divides by speed to get a direction.
    if (speed <= 0.0f) return;
    const int count = engine::Physics::CapsuleCastNonAlloc(p1, p2, radius, velocity / speed, scanResults_,
                                                           speed * lookAhead,
                                                           environmentMask | hazardMask | vehicleMask | pedestrianMask);
    // Stops at the first hit that crashes the rider, leaving the remaining results unprocessed.
    for (int i = 0; i < count && !isCrashed_; ++i) {
        const engine::RaycastHit& hit = scanResults_[static_cast<std::size_t>(i)];
        if (glm::dot(hit.point, hit.point) < 1e-10f || !hit.collider) continue;
        engine::GameObject& object = hit.collider->gameObject();
        // Low environment hits are floor, not wall. With the capsule's foot at height 0 and a
        // radius of 0.3, those under 0.3 are skipped; other layers count at any height.
        if (hit.point.y < p1.y + radius && InMask(environmentMask, object)) continue;
        ProcessHit(hit.point, hit.normal, hit.rigidbody, &object, hit.collider);
    }
}

void SkateController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    if (!hit.gameObject) return;
    const auto* cc = characterController_.get();
    if (cc && InMask(environmentMask, *hit.gameObject)) {
        const glm::vec3 lowerCentre =
            transform().TransformPoint(cc->center() - kUp * (cc->height() * 0.5f - cc->radius()));
        // Below the centre of the capsule's bottom sphere the contact is ground. It ends here, so
        // rolling over the floor never reaches the wall test.
        if (hit.point.y < lowerCentre.y) {
            if (isHoldingAirTrick()) Crash(CrashType::LandOnTrick, hit.gameObject);
            return;
        }
    }
    ProcessHit(hit.point, hit.normal, hit.rigidbody, hit.gameObject, hit.collider);
}

void SkateController::OnTriggerEnter(engine::Collider& other) {
    if (bGhost() || !InMask(hazardMask, other.gameObject())) return;
    // With hazards disabled the contact is only counted.
    if (!enableHazards_) {
        CountIgnoredHazard(bGhost());
        return;
    }
    Crash(CrashType::Hazard, &other.gameObject());
    if (AudioManager* audio = AudioManager::instance)
        audio->PlaySoundEffect(AudioManager::SoundType::HitFlesh, true, false, &transform());
}

// The order of the tests matters, as each match returns: debris, then destructibles for a shielded
// rider, then hazards, then walls. Only a skater that is the player gets past the first check.
void SkateController::ProcessHit(glm::vec3 point, glm::vec3 normal, engine::Rigidbody* body,
                                 engine::GameObject* object, engine::Collider* collider) {
    const Skater* skater = skater_.get();
    if (!skater || !skater->isPlayer() || !object || !object->activeInHierarchy()) return;
    if (InMask(debrisMask, *object)) {
        if (body && !body->isKinematic()) {
            // Clearing the old motion first makes the kick depend on the rider alone.
            // VelocityChange ignores mass, so a rider at speed 8 adds 12 along the travel
            // direction plus 5 upwards.
            body->SetVelocity(glm::vec3(0.0f));
            body->AddForceAtPosition(velocity * 1.5f, point, engine::ForceMode::VelocityChange);
            body->AddForce(kUp * 5.0f, engine::ForceMode::VelocityChange);
            // Lets the rider pass through the piece afterwards instead of kicking it again on
            // every contact.
            if (auto* cc = characterController_.get()) engine::Physics::IgnoreCollision(cc, collider);
            SessionReport::Count("street", "kicked");
        }
        return;
    }
    // Comes before the hazard and wall tests, so a shielded rider smashes a destructible that
    // would otherwise cause a crash.
    if (isShielded_)
        if (auto* d = object->GetComponentInParent<Destructible>()) {
            d->Destruct(velocity);
            return;
        }
    if (InMask(hazardMask, *object)) {
        if (!enableHazards_) CountIgnoredHazard(bGhost());
        else Crash(CrashType::Hazard, object);
        return;
    }
    if (!InMask(environmentMask, *object)) return;
    engine::Transform& xf = transform();
    const glm::vec3 u = xf.rotation() * kUp;
    // Flattening the normal against the skater's up axis leaves only the sideways facing of the
    // wall, so its lean does not affect the angle.
    const glm::vec3 n = engine::Vec::Normalized(engine::Vec::ProjectOnPlane(normal, u));
    glm::vec3 wall = glm::cross(n, u);
    // The cross product may point either way along the wall. Choosing the side the skater faces
    // keeps the angle between 0 for a graze and 90 for head-on.
    if (glm::dot(xf.forward(), wall) < 0.0f) wall = -wall;
    const float angle = engine::Vec::Angle(xf.forward(), wall);
    // With a limit of 40, a hit at 30 degrees rebounds and one at 60 crashes. A skidding rider
    // crashes at any angle.
    if (isSkiddingOut_ || angle > cfg().maxWallHitAngle) {
        Crash(CrashType::Environment, object);
        return;
    }
    const float a = engine::Vec::SignedAngle(xf.forward(), wall, u);
    const float sign = engine::Mathf::Sign(a);
    // Turns past parallel in the same sense, so the skater ends up facing away from the wall: 20
    // degrees to the wall plus a rebound of 5 gives 25.
    const glm::quat q = engine::Quat::AngleAxis(a + cfg().enviornmentReboundAngle * sign, u);
    if (!bGhost()) xf.SetRotation(xf.rotation() * q);
    // On the ground only the heading turns here; in the air the velocity has to be turned as well.
    if (!isGrounded_) velocity = q * velocity;
}
