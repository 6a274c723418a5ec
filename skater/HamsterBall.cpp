/*
 * Grows a ball around the crashed rider, rolls him along the street inside it and shrinks it away
 * again. `UpdateEffect` is a small state machine on `scaleDirection`: 1 grows, 0 holds, -1 shrinks
 * and -2 is finished. `Restraints` marks the border between the phases by moving the ragdoll into
 * the ball's hierarchy and back. `SetupEffect` has to run first, since it collects the pelvis,
 * legs and limbs that the later steps use. A ghost's ball has no physics of its own and merely
 * follows the pelvis.
 */
#include "skater/HamsterBall.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/Rider.h"
#include "skater/SkaterStreet.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
}  // namespace

void HamsterBall::VisitFields(engine::FieldVisitor& v) {
    CrashEffect::VisitFields(v);
    engine::Field(v, "radius", radius);
    engine::Field(v, "scaleSpeed", scaleSpeed);
    engine::Field(v, "forwardForce", forwardForce);
    engine::Field(v, "groundMask", groundMask);
}

void HamsterBall::Awake() {
    ballRB = gameObject().GetComponentInChildren<engine::Rigidbody>(true);
    ballCollider = gameObject().GetComponent<engine::SphereCollider>();
    // Remembered because the limbs borrow this layer while they are inside the ball.
    hamsterLayer = gameObject().layer();
}

void HamsterBall::SetupEffect() {
    Rider* r = rider.get();
    driverLayer = r->gameObject().layer();
    pelvisRoot = r->pelvis;
    ragdollLimbs.clear();
    if (engine::Transform* pelvis = pelvisRoot.get()) {
        leftLegXform = pelvis->Find("UpperLegLeft");
        rightLegXform = pelvis->Find("UpperLegRight");
        ragdollLimbs = pelvis->gameObject().GetComponentsInChildren<engine::Rigidbody>(true);
        pelvisRB = pelvis->gameObject().GetComponent<engine::Rigidbody>();
    }
    if (isGhost)
        if (auto* ball = ballRB.get()) ball->SetIsKinematic(true);
    scaleDirection = 1;
}

// Tames a sudden jolt by keeping its direction and putting back the speed of the last update: if
// that was 12, a velocity over the limit along +z becomes (0, 0, 12).
void HamsterBall::ClampSpike() {
    engine::Rigidbody* ball = ballRB.get();
    if (!ball) return;
    const glm::vec3 v = ball->velocity();
    const float speed = glm::length(v);
    if (speed > MAX_SPEED) ball->SetVelocity(v / speed * lastVelocity);
}

void HamsterBall::UpdateEffect() {
    ProgressByTime();
    engine::Rigidbody* ball = ballRB.get();
    engine::Transform* pelvis = pelvisRoot.get();
    if (isGhost) {
        if (ball) ball->SetVelocity(glm::vec3(0.0f));
        if (pelvis) transform().SetPositionAndRotation(pelvis->position(), pelvis->rotation());
    } else if (ball) {
        ClampSpike();
        // Recorded after the clamp, so a spike cannot become the reference for the next one.
        lastVelocity = glm::length(ball->velocity());
        // The pelvis is a child of the ball just while the restraints are on, so this limits the
        // forward push to the riding phase.
        if (pelvis && pelvis->parent() == &transform()) {
            pelvis->SetPosition(transform().position());
            ball->AddForce(SkaterStreet::Forward(transform().position()) * forwardForce);
        }
        ball->AddForce(kRight * engine::Input::GetAxis("Horizontal") * 5.0f);
    }

    switch (scaleDirection) {
    case 1:
        UpdateScale(1.0f);
        if (scaleProgression >= 1.0f) {
            // The ball takes over the pelvis's place and speed before `Restraints` makes the
            // pelvis kinematic, so the ride goes on with the ragdoll's momentum.
            if (pelvis) transform().SetPosition(pelvis->position());
            if (ball && pelvisRB) ball->SetVelocity(pelvisRB->velocity());
            Restraints(true);
            ballDurationStartTime = Now();
            scaleDirection = 0;
        }
        break;
    case 0:
        // Release comes one second before the duration ends: with a duration of 6 the rider is
        // freed after 5 seconds and the shrinking follows.
        if (Now() >= ballDurationStartTime + duration_ - 1.0f) {
            Restraints(false);
            scaleDirection = -1;
        }
        break;
    case -1:
        UpdateScale(0.0f);
        if (scaleProgression <= 0.0f) {
            End();
            scaleDirection = -2;
        }
        break;
    default: break;
    }
}

void HamsterBall::UpdateScale(float target) {
    const float step = engine::Time::deltaTime() * scaleSpeed;
    // Clamping to the target makes the progress land exactly on 1 or 0, which the phase tests wait
    // for.
    scaleProgression = scaleProgression < target ? std::min(target, scaleProgression + step)
                                                 : std::max(target, scaleProgression - step);
    const float h = scaleProgression * radius * WORLD_SCALE;
    engine::Transform* pelvis = pelvisRoot.get();
    if (!pelvis) return;
    glm::vec3 p = pelvis->position();
    // The ray is as long as the ball's current radius, so it hits just when the ball would sink
    // into the ground. With ground at y = 0 and h = 0.9 the pelvis is lifted to 0.9.
    if (h > 0.0f && engine::Physics::Raycast(p, -kUp, groundHit, h, groundMask)) {
        p.y = groundHit.point.y + h;
        pelvis->SetPosition(p);
    }
    // The factor 2 turns the radius into a diameter.
    transform().SetLocalScale(glm::vec3(1.0f) * scaleProgression * radius * 2.0f);
    transform().SetPosition(pelvis->position());
}

void HamsterBall::Restraints(bool on) {
    Rider* r = rider.get();
    engine::Transform* pelvis = pelvisRoot.get();
    engine::Rigidbody* pelvisBody = pelvisRB.get();
    engine::SphereCollider* collider = ballCollider.get();
    if (isGhost || !r || !pelvis || !pelvisBody || !collider) return;
    if (on) {
        // Centred before it is parented, so the pelvis rides in the middle of the ball.
        pelvis->SetPosition(transform().position());
        pelvis->SetParent(&transform(), true);
        // The legs go to the rider instead, so they do not turn with the pelvis.
        for (auto& leg : {leftLegXform, rightLegXform})
            if (leg) leg->SetParent(&r->transform(), true);
        pelvisBody->SetIsKinematic(true);
    } else {
        // The pelvis returns to the spine before the legs are hung under it again.
        if (engine::Transform* spine = r->middleSpine.get()) pelvis->SetPosition(spine->position());
        pelvis->SetParent(&r->transform(), true);
        for (auto& leg : {leftLegXform, rightLegXform})
            if (leg) leg->SetParent(pelvis, true);
        pelvisBody->SetIsKinematic(false);
    }
    for (engine::Rigidbody* limb : ragdollLimbs) {
        // Inside the ball the limbs lose gravity and share its layer; both are undone on release.
        limb->SetUseGravity(!on);
        limb->gameObject().SetLayer(on ? hamsterLayer : driverLayer);
    }
    collider->SetEnabled(on);
}

// A bounce may leave a spike behind, so it is cut at once rather than at the next update.
void HamsterBall::OnCollisionExit(const engine::Collision&) {
    if (!isGhost) ClampSpike();
}

void HamsterBall::CancelEffect() {
    // The ragdoll is taken out of the ball first, because `End` deactivates the ball's object and
    // its children with it.
    Restraints(false);
    End();
}

void HamsterBall::End() {
    scaleProgression = 0.0f;
    gameObject().SetActive(false);
    active = false;
}
