// The skate controller's ground contact: the truck rays, landing, losing contact and the snap.

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Crc32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "replay/SkaterReplayManager.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/TrickController.h"

namespace {
// Keeps the board on the ground using one ray under each truck. CheckGround turns the two rays
// into a ground normal and distance, then lands the rider through Ground or releases them through
// Unground. Both change the state through SetGrounded, which stamps the times and tells the
// listeners. SnapToGround casts fresh rays and places and turns the skater to fit the surface.
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kRadToDeg = 57.29578f;
}  // namespace

bool SkateController::isSkatableSlope(glm::vec3 normal) const {
    return engine::Vec::Angle(normal, kUp) <= cfg().maxWallSlope;
}

SkateController::TruckRay SkateController::CastTruck(float truckOffset) const {
    const engine::Transform& xf = transform();
    const glm::quat r = xf.rotation();
    const glm::vec3 origin = xf.position() + (r * glm::vec3(0, 0, 1)) * truckOffset + (r * kUp) * raycastOffset;
    TruckRay ray;
    ray.hit = engine::Physics::Raycast(origin, r * -kUp, ray.info, cfg().groundRaycastDistance + raycastOffset,
                                       environmentMask, engine::QueryTriggerInteraction::Ignore);
    if (ray.hit) ray.distance = ray.info.distance - raycastOffset - TruckHeight();
    ray.near = ray.hit && ray.distance <= cfg().ungroundDistance;
    return ray;
}

void SkateController::CheckGround(float step) {
    const TruckRay front = CastTruck(FrontTruckOffset());
    const TruckRay rear = CastTruck(RearTruckOffset());
    groundDistance = std::min(front.distance, rear.distance);
    // Saved because groundNormal is overwritten below, before the code knows whether contact was
    // lost.
    const glm::vec3 previousNormal = groundNormal;

    if (front.hit != rear.hit) {
        groundNormal = front.hit ? front.info.normal : rear.info.normal;
    } else if (front.hit) {
        // If one truck is out of range, the nearer one's normal is used. With both in range, the
        // line between the contact points sets the normal, which smooths the change from one
        // surface to the next.
        if (!front.near || !rear.near)
            groundNormal = !front.near ? rear.info.normal : front.info.normal;
        else
            groundNormal = glm::cross(engine::Vec::Normalized(front.info.point - rear.info.point), transform().right());
    } else {
        groundNormal = kUp;
    }
    if (!isSkatableSlope(groundNormal)) groundNormal = kUp;

    if (!isGrounded_) {
        // Landing needs a truck touching, no upward speed and no held air trick, so a rider just
        // taking off is not pulled back down.
        if ((front.distance <= 0.0f || rear.distance <= 0.0f) && velocity.y <= 0.0f && !isHoldingAirTrick()) {
            if (front.distance <= 0.0f && front.hit && isSkatableSlope(front.info.normal))
                Ground(front.info.normal, step);
            else if (rear.distance <= 0.0f && rear.hit && isSkatableSlope(rear.info.normal))
                Ground(rear.info.normal, step);
        }
        if (isGrounded_) groundDistance = 0.0f;
    } else if (!front.near && !rear.near) {
        // Contact is lost only when both trucks are out of range; one near truck keeps the rider
        // grounded. The normal is stored first so that onGrounded listeners can read it.
        ungroundSurfaceNormal = previousNormal;
        Unground();
    } else {
        groundDistance = 0.0f;
    }
}

// Splits off the velocity along the surface normal as the landing force. Falling at 5 onto flat
// ground gives a force of -5 in y.
void SkateController::Ground(glm::vec3 surfaceNormal, float step) {
    if (isGrounded_) return;
    const glm::vec3 force = surfaceNormal * glm::dot(velocity, surfaceNormal);
    // Runs before the trick test, so even a landing that crashes reports its force to the
    // listeners.
    SetGrounded(true, force);
    TrickController* tricks = tricks_.get();
    if (isHoldingAirTrick()) {
        tricks->ClearTrickInput();
        Crash(CrashType::LandOnTrick, nullptr);
        return;
    }
    const auto* active = tricks ? tricks->activeTrick() : nullptr;
    if (!(active && active->trick->trackFeet)) {
        // The force points down, so subtracting it pushes the crouch: -5 adds 5 to crouchVel. A
        // trick that tracks the feet skips this.
        crouchVel -= force.y;
        crouch += crouchVel * step;
    }
    // Removes only the part into the surface, so speed along it carries on.
    velocity -= force;
    const bool soft = std::fabs(force.y) < cfg().softLandThreshold;
    if (auto* a = animator()) a->SetTrigger(engine::Crc32(soft ? LANDSOFT : LAND));
    if (!soft) leanFactor = leanInput = 0.0f;
}

// Repeated calls with the same state return early, so times and notifications follow real changes
// only.
void SkateController::SetGrounded(bool grounded, glm::vec3 force) {
    if (grounded == isGrounded_) return;
    isGrounded_ = grounded;
    const float now = Now();
    // A positive jumpStart marks a running jump. Landing resets it to -1, so later changes leave
    // jumpEnd alone until another jump starts.
    if (jumpStart > 0.0f) {
        if (grounded) jumpStart = -1.0f;
        jumpEnd = now;
    }
    (grounded ? lastGroundTime : lastUngroundTime) = now;
    onGrounded.Invoke(isGrounded_, force);
    SkaterReplayManager::NotifyGrounded(this, isGrounded_);
}

void SkateController::Unground() {
    if (isGrounded_) SetGrounded(false, glm::vec3(0.0f));
}

// Handles both trucks near, one near or none, each giving a target rotation that is applied at the
// end.
void SkateController::SnapToGround(float step) {
    if (bGhost()) return;
    fallDirection = 0.0f;
    engine::Transform& xf = transform();
    const TruckRay front = CastTruck(FrontTruckOffset());
    const TruckRay rear = CastTruck(RearTruckOffset());
    const glm::vec3 forward = xf.forward();
    glm::quat target;

    if (front.near && rear.near) {
        const glm::vec3 n = (rear.info.normal + front.info.normal) * 0.5f;
        const glm::vec3 d = engine::Vec::Normalized(front.info.point - rear.info.point);
        const glm::vec3 r = engine::Vec::Normalized(glm::cross(kUp, d));
        groundNormal = engine::Vec::Normalized(glm::cross(d, r));
        // The sideways lean of the averaged normals gives the roll in radians: a lean of 0.17
        // gives about -0.17, or 10 degrees. The clamp keeps rounding from pushing asin out of its
        // domain.
        const float rollTarget = -std::asin(std::clamp(glm::dot(r, n), -1.0f, 1.0f));
        boardRoll = engine::Mathf::Lerp(boardRoll, rollTarget, cfg().boardRollRate * step);
        if (auto* root = boardRoot_.get())
            root->SetLocalRotation(engine::Quat::AngleAxis(boardRoll * kRadToDeg, {0, 0, 1}));
        const float th = TruckHeight();
        // Takes the midpoint of the raised contacts, then corrects for trucks not centred on the
        // origin: offsets of 0.4 and -0.3 shift it back by 0.05 along the board.
        const glm::vec3 position = ((front.info.point + groundNormal * th) + (rear.info.point + groundNormal * th)) * 0.5f -
                                   d * ((FrontTruckOffset() + RearTruckOffset()) * 0.5f);
        const glm::vec3 bodyUp = skaterXf_ ? skaterXf_->up() : xf.up();
        // Must run before SetPosition, since it measures how far the snap is about to move the
        // body.
        crouch += glm::dot(position - xf.position(), bodyUp) * step * CROUCH_STRENGTH;
        xf.SetPosition(position);
        target = engine::Quat::LookRotation(d, kUp);
    } else if (front.near) {
        target = engine::Quat::LookRotation(engine::Vec::ProjectOnPlane(forward, front.info.normal), kUp);
        // Moves by the remaining gap along the normal; a negative distance lifts the board out of
        // the surface.
        xf.SetPosition(xf.position() - front.info.normal * front.distance);
    } else if (rear.near) {
        target = engine::Quat::LookRotation(engine::Vec::ProjectOnPlane(forward, rear.info.normal), kUp);
        xf.SetPosition(xf.position() - rear.info.normal * rear.distance);
    } else {
        // With no truck near, the board levels out but keeps its heading.
        target = engine::Quat::LookRotation(glm::vec3(forward.x, 0.0f, forward.z), kUp);
    }
    // A negative step applies the target at once instead of easing towards it.
    xf.SetRotation(step >= 0.0f ? engine::Quat::Slerp(xf.rotation(), target, cfg().surfaceAlignmentRate * step)
                                : target);
}
