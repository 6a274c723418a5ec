// The skate controller's life, frame loop and one step; the step's parts live in the files
// SkateGround.cpp, SkateSteering.cpp, SkateJump.cpp and SkateCrash.cpp.

#include "skater/SkateController.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/SessionReport.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec.h"
#include "engine/physics/CharacterController.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/GameCamera.h"
#include "skater/Board.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"
#include "skater/SkaterSection.h"
#include "skater/TrickController.h"
#include "skater/TrickData.h"
#include "ui/InputManager.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
}

SkateController::SkateController() = default;

// References and scan buffers are per object: a copy resolves its own when it wakes.
SkateController::SkateController(const SkateController& other)
    : Serializable(other),
      raycastOffset(other.raycastOffset),
      pedestrianMask(other.pedestrianMask),
      vehicleMask(other.vehicleMask),
      debrisMask(other.debrisMask),
      environmentMask(other.environmentMask),
      hazardMask(other.hazardMask),
      config_(other.config_),
      airTricks_(other.airTricks_) {
    // Together with the list above, this copies the same settings that `VisitFields` registers. A
    // new authored setting has to be added in both places, or copies will lack it.
    grindTricks = other.grindTricks;
    isGodMode = other.isGodMode;
    airSmoothing = other.airSmoothing;
}

void SkateController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "config", config_);
    engine::Field(v, "airSmoothing", airSmoothing);
    engine::Field(v, "raycastOffset", raycastOffset);
    engine::Field(v, "isGodMode", isGodMode);
    engine::Field(v, "pedestrianMask", pedestrianMask);
    engine::Field(v, "vehicleMask", vehicleMask);
    engine::Field(v, "debrisMask", debrisMask);
    engine::Field(v, "environmentMask", environmentMask);
    engine::Field(v, "hazardMask", hazardMask);
    engine::Field(v, "airTricks", airTricks_);
    engine::Field(v, "grindTricks", grindTricks);
}

// Resolves the parts by their place in the hierarchy, so renaming "Character", "Skater", "Rider"
// or "Board" breaks the link. A part that is not found stays null, and the code that uses it
// checks for that.
void SkateController::Awake() {
    engine::Transform& xf = transform();
    characterController_ = gameObject().GetComponent<engine::CharacterController>();
    if (engine::Transform* character = xf.Find("Character"))
        animator_ = character->gameObject().GetComponent<engine::Animator>();
    skaterXf_ = xf.Find("Character/Skater");
    riderXf_ = skaterXf_ ? skaterXf_->Find("Rider") : nullptr;
    skater_ = gameObject().GetComponent<Skater>();
    tricks_ = gameObject().GetComponent<TrickController>();
    if (auto* t = tricks_.get())
        t->onTrickEnd.Add([self = engine::Ref<SkateController>(this)](const TrickData& trick) {
            if (SkateController* c = self.get()) c->AddTricksToRunStats(trick);
        });
    boardRoot_ = xf.Find("Character/Board");
    if (boardRoot_)
        if (engine::Transform* b = boardRoot_->Find("Board")) board_ = b->gameObject().GetComponent<Board>();
    if (auto* cc = characterController_.get()) {
        // The authored capsule is kept because `UpdateColliderSize` derives every later size from
        // it.
        defaultCharacterPosition_ = cc->center();
        defaultCharacterHeight_ = cc->height();
    }
    // Disabled so that it does not advance by itself; the controller drives the animation from its
    // own steps.
    if (auto* a = animator()) a->SetEnabled(false);
    boardRoll = 0.0f;
    enableMovement_ = false;
}

// A trick adds to at most one special counter, with the grind type tested first, and always to the
// total. A ghost's tricks count for nothing.
void SkateController::AddTricksToRunStats(const TrickData& trick) {
    if (bGhost()) return;
    if (trick.type == SkaterTrickType::Grind)
        ++GameData::grindsCompleted;
    else if (trick.id == SkaterTrick::Heligrab)
        ++GameData::helicopterRides;
    ++GameData::tricksCompleted;
    SessionReport::Count("tricks", trick.title);
}

void SkateController::OnDisable() {
    Reset();
}

// Falls back to one shared set of default settings, so callers need no null check.
const SkateMovementData& SkateController::cfg() const {
    static const SkateMovementData defaults;
    return config_ ? *config_ : defaults;
}

engine::Animator* SkateController::animator() const {
    return animator_.get();
}

float SkateController::Now() const {
    return engine::Time::time();
}

float SkateController::FrontTruckOffset() const {
    // Without a board the trucks are taken to sit 0.3 ahead of and behind the centre.
    return board_ ? board_->frontTruckOffset() : 0.3f;
}
float SkateController::RearTruckOffset() const {
    return board_ ? board_->rearTruckOffset() : -0.3f;
}
float SkateController::TruckHeight() const {
    return board_ ? board_->truckHeight() : 0.1f;
}

// Returns the run state to its start: grounded, not crashed, standing still. It runs on disable
// and at the start of `Load`, and leaves the references found by `Awake` alone.
void SkateController::Reset() {
    if (auto* cc = characterController_.get()) cc->SetEnabled(true);
    airTrickIter = -1;
    NewAirTrick();
    sectionForward = {0.0f, 0.0f, 1.0f};
    sectionForwardOffset = 0.0f;
    // Negative means "not set yet": the next `UpdateSectionSpeeds` then takes its targets at once
    // instead of easing towards them.
    groundSpeed = maxOverspeed = overspeedSlope = -1.0f;
    rotVel = leanInput = rawTurnInput = leanFactor = fallDirection = groundDistance = 0.0f;
    velocity = glm::vec3(0.0f);
    // Game time does not go below zero, so −1 stands for "has not happened".
    jumpPressStart = jumpStart = jumpEnd = lastGroundTime = lastUngroundTime = -1.0f;
    directionAssist.reset();
    directionAssistContext = nullptr;
    directionAssistStrength = 1.0f;
    grind = GrindState{};
    isGrounded_ = true;
    isCrashed_ = false;
    isSkiddingOut_ = false;
    skidStartTime = -1.0f;
}

void SkateController::Load(const void* boardSkin) {
    (void)boardSkin;
    // Must come before the start speed is set, because it zeroes the velocity.
    Reset();
    velocity = transform().forward() * cfg().boardSettings.startSpeed;
}

void SkateController::EnableMovement(bool enable) {
    // The follow camera is stepped by this controller while the player's skater moves.
    if (GameCamera::Instance && !bGhost()) GameCamera::Instance->manualUpdate = enable;
    enableMovement_ = enable;
    // Raised after the flag has changed, so a listener that asks for `forwardSpeed` gets the
    // answer of the new state. It is raised even when the value is the same as before.
    onMovement.Invoke(enable);
}

bool SkateController::bGhost() const {
    return board_ && board_->bGhost;
}

bool SkateController::bJumpingInput() const {
    // A ghost answers from its own stored flag, so the player's button cannot make it jump.
    if (bGhost()) return bJumpingInput_;
    return InputManager::Instance && InputManager::Instance->jump;
}

float SkateController::forwardSpeed() const {
    if (!enableMovement_) return 0.0f;
    // Drops the part of the velocity along the skater's up, so rising or falling on level ground
    // does not count as speed.
    return glm::length(engine::Vec::ProjectOnPlane(velocity, transform().up()));
}

float SkateController::boardSlope() const {
    // Degrees, positive with the nose up: a forward y of 0.5 gives 30. The clamp keeps a rounding
    // error just past 1 from making `asin` return NaN.
    return std::asin(std::clamp(transform().forward().y, -1.0f, 1.0f)) * 57.29578f;
}

float SkateController::GetSpeedFactor() const {
    return std::clamp(forwardSpeed() / maxOverspeed, 0.0f, 1.0f);
}

// How far the speed has gone from `groundSpeed` towards `maxOverspeed`: with 10 and 15, a speed of
// 12 gives 0.4. An empty range gives 0, which also covers the equal −1 values left by `Reset`.
float SkateController::GetOverspeedFactor() const {
    const float d = maxOverspeed - groundSpeed;
    if (d <= 0.0f) return 0.0f;
    return std::clamp((forwardSpeed() - groundSpeed) / d, 0.0f, 1.0f);
}

// Turns frame time into steps of scaled game time and runs input, physics, animation, collider,
// camera and hit scan in that order for each. A crashed skater does nothing here, and one whose
// movement is off only animates, by the plain frame delta.
void SkateController::Update() {
    if (isCrashed_) return;
    const float dt = engine::Time::deltaTime();
    const float scale = engine::Time::timeScale();
    if (!enableMovement_) {
        if (dt > 0.0f && scale > 0.0f) UpdateAnimation(dt);
        return;
    }
    if (!bGhost()) rawTurnInput = InputManager::Instance ? InputManager::Instance->turn : 0.0f;
    GameData::travelledTime += dt;
    // Also keeps a zero scale out of `timeAccScale_`, which is a divisor at the next change of
    // scale.
    if (!(dt > 0.0f && scale > 0.0f)) return;
    // The leftover time is a fraction of a step: when the scale changes it stays that fraction.
    // Carried over in seconds, a leftover from full speed would run millions of steps in the one
    // frame after the scale ramps down to almost nothing (the lesson's halt).
    if (scale != timeAccScale_) {
        // Going from scale 1 to 0.1 turns a leftover of half a step into 0.1 of its seconds, which
        // is again half a step.
        timeAcc_ *= scale / timeAccScale_;
        timeAccScale_ = scale;
    }
    timeAcc_ += dt;
    // The frame's delta was made with the scale the frame began with; when something earlier in
    // the frame lowers the scale (the lesson's halt), that delta in steps of the new, almost zero
    // scale would be millions of steps. A frame runs at most the steps its own length holds (one
    // more for a leftover): where the delta needs more, its steps grow to cover it.
    const float frameSeconds = std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
    const float maxSteps = std::ceil(frameSeconds / SKATER_PHYSICS_TIMESTEP) + 1.0f;
    // For a frame of 2.5 timesteps the limit is 3 + 1 = 4 steps. If the scale has just dropped to
    // 0.001 while the delta is still 2.5 timesteps, each step grows to about 0.625 of a timestep
    // and four of them cover it.
    const float step = std::max(scale * SKATER_PHYSICS_TIMESTEP, timeAcc_ / maxSteps);
    while (!isCrashed_ && timeAcc_ >= step) {
        timeAcc_ -= step;
        ++stepCount_;
        ProcessInput(step);
        PhysicsUpdate(step);
        // A crash during the physics ends the frame's work here, before the rest of the step
        // poses, resizes or scans for a skater that has been thrown off.
        if (isCrashed_) break;
        UpdateAnimation(step);
        UpdateColliderSize();
        if (GameCamera::Instance && !bGhost()) GameCamera::Instance->UpdateCamera(step);
        HitScan(1.0f / 30.0f);
    }
}

// Works out one step by moving the transform directly, then takes that movement back and repeats
// it through the character controller, so that collisions can stop it. Without a current section
// nothing moves.
void SkateController::PhysicsUpdate(float step) {
    SkaterSection* section = skater_ ? skater_->currentSection.get() : nullptr;
    if (!section) return;
    engine::Transform& xf = transform();
    sectionForward = section->GetForward(xf.position());
    UpdateSectionSpeeds(step);
    if (!enableMovement_ || isCrashed_) return;

    const glm::vec3 start = xf.position();
    const bool wasGrounded = isGrounded_;
    // After a dismount the path is remembered until `pathCooldown` has passed, then the whole
    // grind state is cleared. A `dismountTime` of 0 or less means no dismount yet.
    if (grind.path && grind.dismountTime > 0.0f &&
        Now() > grind.dismountTime + cfg().grindSettings.pathCooldown)
        grind = GrindState{};

    // Stays at the start unless the ground check finds ground; grinding skips that check, as the
    // path sets the pose.
    glm::vec3 landing = start;
    if (isGrinding()) {
        UpdateGrindPose();
    } else {
        CheckGround(step);
        if (isGrounded_) {
            SnapToGround(step);
            landing = xf.position();
        }
    }
    Rotate(step);
    UpdateDirectionAssist(step);
    Translate(step);
    UpdateVelocity(step);
    CheckSkaterLimits();
    CheckJump();

    // Where the parts above have brought the skater; it must be read before the transform is put
    // back.
    const glm::vec3 end = xf.position();
    // On the step that lands, the move starts from the point snapped to the ground and not from
    // the one in the air. Otherwise it starts where the step began.
    xf.SetPosition(!wasGrounded && isGrounded_ ? landing : start);
    if (bGhost()) return;
    if (auto* cc = characterController_.get()) {
        (void)cc->Move(end - xf.position());
    } else {
        xf.SetPosition(end);
    }
}

// Eases the three speed values towards the section's override, or the board's own settings when
// there is none, so crossing into another section does not jolt the speed.
void SkateController::UpdateSectionSpeeds(float step) {
    const SkaterSection* section = skater_ ? skater_->currentSection.get() : nullptr;
    const MovementOverrideConfigData* over = section ? section->movementOverride() : nullptr;
    const auto& board = cfg().boardSettings;
    const float targetGround = over ? over->groundSpeed : board.groundSpeed;
    const float targetTop = over ? over->maxOverSpeed : board.maxOverSpeed;
    const float targetSlope = over ? over->overspeedSlope : board.overspeedSlope;
    if (groundSpeed < 0.0f) groundSpeed = targetGround;
    if (maxOverspeed < 0.0f) maxOverspeed = targetTop;
    if (overspeedSlope < 0.0f) overspeedSlope = targetSlope;
    // Each step closes a fraction of the remaining gap: from 10 towards 20 with a fraction of 0.1
    // it gives 11, then 11.9.
    groundSpeed = engine::Mathf::Lerp(groundSpeed, targetGround, step * SECTION_SPEED_CHANGE_SMOOTHING);
    maxOverspeed = engine::Mathf::Lerp(maxOverspeed, targetTop, step * SECTION_SPEED_CHANGE_SMOOTHING);
    overspeedSlope =
        engine::Mathf::Lerp(overspeedSlope, targetSlope, step * SECTION_OVERSPEED_SLOPE_CHANGE_SMOOTHING);
}

void SkateController::ProcessInput(float step) {
    const auto sign = [](float f) { return f >= 0.0f ? 1.0f : -1.0f; };
    // True when the player steers against the current lean, such as a lean of 0.4 with a turn of
    // −1. No input is not reversing; the lean then just eases back to 0.
    const bool reversing = rawTurnInput != 0.0f && sign(leanFactor) != sign(rawTurnInput);
    const auto& b = cfg().boardSettings;
    // The test also covers a `groundSpeed` that is still unset (−1), which gives 0.
    const float ratio = groundSpeed > 0.0f ? std::clamp(glm::length(velocity) / groundSpeed, 0.0f, 1.0f) : 0.0f;
    const float smoothTime = reversing ? engine::Mathf::Lerp(b.minSpeedSteerDamp, b.maxSpeedSteerDamp, ratio)
                                       : engine::Mathf::Lerp(b.minSpeedNoSteerDamp, b.maxSpeedNoSteerDamp, ratio);
    // `leanInput` is the smoothing's own rate of change, carried from step to step, so nothing
    // else should write it during a run. Reversing may change the lean by up to 20 per second,
    // other changes by 2.5.
    leanFactor =
        engine::Mathf::SmoothDamp(leanFactor, rawTurnInput, leanInput, smoothTime, reversing ? 20.0f : 2.5f, step);
}

// Raises the capsule's underside with the board and leaves its top in place. With a height of 2
// and a lift of 0.4, the height becomes 1.6 and the centre rises 0.2, so the top stays 1 above the
// authored centre. Starting from the stored defaults keeps repeated calls from adding up.
void SkateController::UpdateColliderSize() {
    auto* cc = characterController_.get();
    if (!cc || !board_) return;
    const float lift = board_->transform().localPosition().y;
    cc->SetHeight(defaultCharacterHeight_ - lift);
    cc->SetCenter(defaultCharacterPosition_ + kUp * (lift * 0.5f));
}
