// The skate controller's jump decision, air tricks and the hand-stepped animation drive.

#include <algorithm>
#include <cmath>

#include "core/SessionReport.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/GameObject.h"
#include "engine/math/Crc32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "skater/Board.h"
#include "skater/SkateController.h"

#include "skater/IKController.h"
#include "skater/SkateMovementData.h"
#include "skater/TrickController.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kRadToDeg = 57.29578f;
// Passed to SmoothDamp as its speed cap, so the smooth time alone sets how fast those values move.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();
}  // namespace

bool SkateController::isHoldingAirTrick() const {
    const TrickController* t = tricks_.get();
    return t && t->isHolding(airTrick_);
}

// A negative jumpPressStart means no press is being timed, and a release puts it back to -1 in the
// same call. The jump is decided first and returns, so one press cannot both jump and start an air
// trick within a call.
void SkateController::CheckJump() {
    if (isSkiddingOut_) return;
    const SkateMovementData& c = cfg();
    const float now = Now();
    const bool down = bJumpingInput();
    bool fresh = false;
    if (jumpPressStart < 0.0f && down) {
        jumpPressStart = now;
        fresh = true;
    } else if (jumpPressStart > 0.0f && !down) {
        jumpPressStart = -1.0f;
    }

    const bool cooldown = jumpEnd > 0.0f && now - jumpEnd <= c.jumpCooldown;
    // The press began just before the last ground contact. With the default window of 0.1 and
    // lastGroundTime at 12.0, a press at 11.95 counts.
    const bool buffered = lastGroundTime > 0.0f && jumpPressStart > 0.0f && jumpPressStart <= lastGroundTime &&
                          lastGroundTime - jumpPressStart <= c.jumpBufferWindow;
    const bool coyote = lastUngroundTime > 0.0f && now - lastUngroundTime <= c.jumpUngroundWindow;
    // A button held since well before the landing must not jump by itself. With the same numbers,
    // a press at 11.85 lies below 11.9 and is refused, even though down is still true.
    const bool stale = jumpPressStart >= 0.0f && jumpPressStart < lastGroundTime - c.jumpBufferWindow;
    // Jump() sets jumpStart, so the test for a negative value keeps the coyote window from
    // granting a second jump in the same flight.
    if (!stale && !cooldown && jumpStart < 0.0f && (down || buffered) && (isGrounded_ || coyote)) {
        Jump();
        return;
    }

    TrickController* tricks = tricks_.get();
    if (!tricks) return;
    if (down) {
        if (!tricks->AllowTrick(airTrick_) || tricks->isPerformingTrick()) return;
        // A trick starts on the call that sees the press, or once the press has lasted longer than
        // jumpTrickHoldPeriod. The hold path lets the press that made the jump run on into a
        // trick.
        const bool start = !tricks->isHoldingTrick() &&
                           (fresh || (jumpPressStart > 0.0f && now - jumpPressStart > c.jumpTrickHoldPeriod));
        if (!start) return;
        // When falling, the speed is compared with the height, which asks for about a second of
        // fall at the current speed. Falling at 3 with 4 below passes, falling at 5 does not.
        if (velocity.y > 0.0f || std::fabs(velocity.y) <= groundDistance) {
            NewAirTrick();
            tricks->SetTrickInput(airTrick_);
        }
    } else if (tricks->isHolding(airTrick_)) {
        // Only the air trick chosen here is released; input held for another trick stays as it is.
        tricks->ClearTrickInput();
    }
}

// Turns the velocity into the surface plane, then adds a capped upward speed. Just after losing
// contact the normal of the surface he left is used, which is what makes a late jump follow that
// surface.
void SkateController::Jump() {
    const SkateMovementData& c = cfg();
    const glm::vec3 v = engine::Vec::Normalized(velocity);
    const glm::vec3 n = isGrounded_ ? groundNormal : ungroundSurfaceNormal;
    const glm::vec3 side = engine::Vec::Normalized(glm::cross(n, v));
    const glm::vec3 along = engine::Vec::Normalized(glm::cross(side, n));
    // The two cross products give the travel direction within the surface, and the whole speed is
    // put along it. A downward part is then dropped, so a jump on a descent gets its full lift.
    velocity = along * glm::length(velocity);
    if (velocity.y < 0.0f) velocity.y = 0.0f;

    glm::vec3 lift = kUp * c.jumpForce;
    // Starts the air blend partway up; UpdateAnimation damps it on from here instead of from the 0
    // it holds on the ground.
    airTravel = 0.75f;
    // With the defaults, rising at 5 plus a force of 7 would give 12, so the lift shrinks to 5 and
    // the result is 10. At or above the cap no lift is left, and the method returns without
    // ungrounding or setting jumpStart.
    if ((velocity + lift).y > c.maxJumpVelocity) lift.y = c.maxJumpVelocity - velocity.y;
    if (lift.y <= 0.0f) return;

    if (isGrinding()) EndGrindMode();
    Unground();
    velocity += lift;
    jumpStart = Now();
    jumpEnd = -1.0f;

    TrickController* tricks = tricks_.get();
    engine::Animator* a = animator();
    // A Flatland trick gives way to the jump and its animation. Any other running trick keeps
    // playing, so JUMP is not triggered over it.
    if (!tricks || !tricks->isPerformingTrick()) {
        if (a) a->SetTrigger(JUMP);
    } else if (tricks->activeTrick()->trick->type == SkaterTrickType::Flatland) {
        tricks->CancelImmediate();
        if (a) a->SetTrigger(JUMP);
    }
    if (Board* b = board_.get()) b->Jump(crouch);
    if (!bGhost()) SessionReport::Count("skater", "jumps");
    onJump.Invoke();
}

void SkateController::NewAirTrick() {
    // An empty list (no theme yet) offers no air trick rather than dividing by zero.
    if (airTricks_.empty()) {
        airTrick_ = SkaterTrick::None;
        return;
    }
    // Steps through the list in order and wraps: with three tricks, index 2 is followed by 0.
    airTrickIter = (airTrickIter + 1) % static_cast<int>(airTricks_.size());
    airTrick_ = airTricks_[static_cast<std::size_t>(airTrickIter)];
}

// Runs one animation step in a fixed order: the animator poses first, then the rider and board are
// moved, and IK resolves last so that it works on this step's final positions.
void SkateController::UpdateAnimation(float step) {
    engine::Animator* a = animator();
    // The animator is advanced by the Update(step) call below, so its own enabled state is kept
    // off.
    if (a && a->enabled()) a->SetEnabled(false);
    const SkateMovementData& c = cfg();

    const float leanTarget = isGrinding() ? 0.0f : (rawTurnInput > 0.0f ? 1.0f : rawTurnInput < 0.0f ? -1.0f : 0.0f);
    // The halved value is stored and is where the next step starts, so a held turn does not carry
    // animLean up to 1.
    animLean = engine::Mathf::SmoothDamp(animLean, leanTarget, animLeanVel, ANIM_LEAN_TIME, kNoLimit, step) * 0.5f;

    int unground = 0;
    if (isGrounded_) {
        airVelocity = 0.0f;
        airTravel = 0.0f;
    } else {
        const float vy = velocity.y;
        float target = 0.0f;
        if (vy > 0.0f) {
            // While rising, the target goes from 0 at full jump speed towards 1 at the top; at 3.5
            // of 7 it is 0.5. While falling it runs from 0 to -1, and the damping below smooths
            // the switch at the top.
            target = std::clamp(1.0f - vy / c.jumpForce, 0.0f, 1.0f);
            unground = 1;
        } else {
            target = vy < 0.0f ? -std::clamp(std::fabs(vy) / c.jumpForce, 0.0f, 1.0f) : 0.0f;
            unground = -1;
        }
        airTravel = engine::Mathf::SmoothDamp(airTravel, target, airVelocity, airSmoothing, kNoLimit, step);
    }

    if (a) {
        const float absLean = std::fabs(animLean);
        // Steep near zero and flatter further out, with the sign kept: an animLean of 0.2 gives
        // 1.8 and 0.5 gives 3.75.
        const float lean = isGrinding() ? 0.0f : (animLean > 0.0f ? 1.0f : animLean < 0.0f ? -1.0f : 0.0f) *
                                                     (2.0f * absLean - animLean * animLean) * 5.0f;
        a->SetFloat(SPEED, GetOverspeedFactor());
        a->SetFloat(LEAN, lean);
        a->SetFloat(AIR, airTravel);
        a->SetBool(COVER_FACE, coverFace);
        a->SetInteger(UNGROUND, unground);
        a->Update(step);
    }

    twist = engine::Mathf::SmoothDamp(twist, leanInput * 8.0f, twistVel, 0.14f, kNoLimit, step);
    if (auto* rider = riderXf_.get())
        rider->SetLocalRotation(engine::Quat::Euler(0.0f, twist, currentLeanAngle * kRadToDeg * -0.225f));

    crouch = engine::Mathf::SmoothDamp(crouch, isGrounded_ ? 0.2f : 0.0f, crouchVel, 0.2f, kNoLimit, step);
    const TrickController* tricks = tricks_.get();
    const auto* active = tricks ? tricks->activeTrick() : nullptr;
    if (active && active->trick->trackFeet) {
        crouch = crouchVel = 0.0f;
    } else if (crouch < 0.0f) {
        // At either limit only the velocity pushing further out is removed, so crouch can move
        // back at once.
        crouch = 0.0f;
        crouchVel = std::max(0.0f, crouchVel);
    } else if (crouch > 0.5f) {
        crouch = 0.5f;
        crouchVel = std::min(0.0f, crouchVel);
    }

    Board* b = board_.get();
    if (auto* body = skaterXf_.get()) body->SetLocalPosition({0.0f, b ? b->deckHeight() : 0.0f, 0.0f});
    if (auto* rider = riderXf_.get()) rider->SetLocalPosition({0.0f, -crouch, 0.0f});
    if (b) {
        b->UpdatePosition(step);
        b->SetTurn(isGrounded_ ? boardLeanRoll : 0.0f);
    }
    // The rider's switched-off controllers (a ragdoll) keep their bones to the physics.
    for (const auto& ref : ikControllers)
        if (IKController* ik = ref.get(); ik && ik->enabled()) ik->Resolve();
}

void SkateController::SetIKTargets(engine::Transform* leftFootAnchor, engine::Transform* rightFootAnchor) {
    ikControllers.clear();
    if (engine::Transform* body = skaterXf_.get())
        for (IKController* ik : body->gameObject().GetComponentsInChildren<IKController>(true)) ikControllers.emplace_back(ik);
    // The legs are picked by their index in the child search, so the order of the IK controllers
    // under the skater matters. The size checks leave a missing leg without a target.
    if (ikControllers.size() > LEFT_LEG_IK)
        if (IKController* ik = ikControllers[LEFT_LEG_IK].get()) ik->target = leftFootAnchor;
    if (ikControllers.size() > RIGHT_LEG_ID)
        if (IKController* ik = ikControllers[RIGHT_LEG_ID].get()) ik->target = rightFootAnchor;
}

// Switching on lasts only until the next UpdateAnimation, which disables the animator again.
void SkateController::EnableAnimation(bool enable) {
    engine::Animator* a = animator();
    if (!a) return;
    a->SetEnabled(enable);
    if (enable) a->SetTrigger(RESET);
}

void SkateController::SetAnimation(RiderAnimation animation, bool isEnabled) {
    if (animation == RiderAnimation::None) return;
    if (auto* a = animator()) a->SetBool(RiderAnimationName(animation), isEnabled);
}

// The first replacement wraps the current controller in an override, which is installed only if
// SetClip accepts the name. Later calls find that override and change it in place, so wrappers do
// not stack up.
void SkateController::SetAnimationClip(const std::string& name, std::shared_ptr<engine::AnimationClip> clip) {
    engine::Animator* a = animator();
    if (!a || !clip || !a->runtimeAnimatorController()) return;
    auto current = a->runtimeAnimatorController();
    auto over = std::dynamic_pointer_cast<engine::AnimatorOverrideController>(current);
    if (over) {
        if (over->GetClip(name) == clip) return;
        over->SetClip(name, std::move(clip));
        return;
    }
    over = std::make_shared<engine::AnimatorOverrideController>(current);
    if (over->SetClip(name, std::move(clip))) a->SetController(over);
}

// Resets the rider's transform and the lean values. The crouch and twist fields keep their values,
// so the next UpdateAnimation applies them again.
void SkateController::ClearCrouch() {
    if (auto* rider = riderXf_.get()) {
        rider->SetLocalPosition(glm::vec3(0.0f));
        rider->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    leanFactor = leanInput = currentLeanAngle = 0.0f;
}
