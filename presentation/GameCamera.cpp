/*
 * Runs a two-shot intro and then follows the rider. Init binds the rider's target and the landing
 * callback, Activate poses the opening shot, and LateUpdate does the rest, with the intro step
 * ahead of the follow step. Three nested nodes share the work: the rig trails the target, the
 * offset node sets height and distance, and the camera node turns, tilts and dips. StepFollow
 * leaves its field of view and rotation in targetFOV and targetCameraRotation, which the intro
 * blends towards.
 */
#include "presentation/GameCamera.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "replay/SkaterReplayManager.h"
#include "skater/Skater.h"

using engine::Mathf::Lerp;

void GameCamera::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "gameCamera", gameCamera);
    engine::Field(v, "xFormOveride", xFormOveride);
    engine::Field(v, "introShotAXForm", introShotAXForm);
    engine::Field(v, "introShotBXForm", introShotBXForm);
    engine::Field(v, "introShotA_HoldDuration", introShotA_HoldDuration);
    engine::Field(v, "introShotB_BlendDuration", introShotB_BlendDuration);
    engine::Field(v, "unblockFaceTime", unblockFaceTime);
    engine::Field(v, "shotAFOV", shotAFOV);
    engine::Field(v, "shotAFOVEnd", shotAFOVEnd);
    engine::Field(v, "shotBFOV", shotBFOV);
    engine::Field(v, "speedShiftSpeed", speedShiftSpeed);
    engine::Field(v, "xOffset", xOffset);
    engine::Field(v, "minYOffset", minYOffset);
    engine::Field(v, "maxYOffset", maxYOffset);
    engine::Field(v, "minZDistance", minZDistance);
    engine::Field(v, "maxZDistance", maxZDistance);
    engine::Field(v, "targetXOffset", targetXOffset);
    engine::Field(v, "minTargetYOffset", minTargetYOffset);
    engine::Field(v, "maxTargetYOffset", maxTargetYOffset);
    engine::Field(v, "minDistanceSmooth", minDistanceSmooth);
    engine::Field(v, "maxDistanceSmooth", maxDistanceSmooth);
    engine::Field(v, "lookAtGroundedRate", lookAtGroundedRate);
    engine::Field(v, "lookAtAirRate", lookAtAirRate);
    engine::Field(v, "lookAtStateChangeRate", lookAtStateChangeRate);
    engine::Field(v, "groundPanSmoothingMin", groundPanSmoothingMin);
    engine::Field(v, "groundPanSmoothingMax", groundPanSmoothingMax);
    engine::Field(v, "jumpPanSmoothingMin", jumpPanSmoothingMin);
    engine::Field(v, "jumpPanSmoothingMax", jumpPanSmoothingMax);
    engine::Field(v, "minFov", minFov);
    engine::Field(v, "maxFov", maxFov);
    engine::Field(v, "leanTilt", leanTilt);
    engine::Field(v, "leanSmooth", leanSmooth);
    engine::Field(v, "minGroundImpactForce", minGroundImpactForce);
    engine::Field(v, "maxGroundImpactForce", maxGroundImpactForce);
    engine::Field(v, "maxGroundImpactDistance", maxGroundImpactDistance);
    engine::Field(v, "groundImpactDuration", groundImpactDuration);
}

void GameCamera::Awake() {
    Instance = this;
    offsetXForm = transform().Find("Float/Offset");
    gameCameraXform = transform().Find("Float/Offset/Camera");
    streakPivot = transform().Find("Float/Offset/Camera/Pivot");
    // A camera that is already assigned wins; the one on the camera node is the fallback.
    if (!gameCamera && gameCameraXform) gameCamera = gameCameraXform->gameObject().GetComponent<engine::Camera>();
    // A landing dip that ends off zero would leave the camera low; the default dips and returns.
    if (groundImpactCurve.length() == 0)
        groundImpactCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.25f, 1, 0, 0}, {1, 0, 0, 0}});
    // The rig starts switched off; Activate or Reset turns it on.
    gameObject().SetActive(false);
}

// Starting from the present position keeps a move made while disabled out of the first streak
// direction.
void GameCamera::OnEnable() { lastPosition = transform().position(); }

void GameCamera::OnDisable() { cameraTargetOffset = glm::vec3(0.0f); }

// The landing handler captures `this`, so it has to be unsubscribed before the object goes away.
void GameCamera::OnDestroy() {
    PlayerSkaterLink::UnsubscribeGrounded(grounded_);
    if (Instance == this) Instance = nullptr;
}

void GameCamera::Init() {
    cameraTarget = Skater::Instance != nullptr ? Skater::Instance->cameraTarget.get() : nullptr;
    // The intro's shots are posed relative to the rig, and nothing steps the rig until the run
    // starts: it has to begin where the follow view aims, not where the target was authored.
    if (cameraTarget) {
        // The target must be placed first, because the next line copies its world pose to the rig.
        PlaceTarget(fovCurve.Evaluate(speedFactor));
        transform().SetPositionAndRotation(cameraTarget->position(), cameraTarget->rotation());
    }
    // Dropping the old subscription first lets Init run again without handling each landing twice.
    PlayerSkaterLink::UnsubscribeGrounded(grounded_);
    grounded_ = PlayerSkaterLink::SubscribeGrounded(
        [this](bool grounded, glm::vec3 force) { Movement_onGrounded(grounded, force); });
}

// Copies the shot's world pose; a missing shot leaves the camera where it is.
void GameCamera::TakeShotPose(const engine::Ref<engine::Transform>& shot) {
    if (shot && gameCameraXform) gameCameraXform->SetPositionAndRotation(shot->position(), shot->rotation());
}

// Needs a non-null cameraTarget. `f` is the speed curve's value: with heights 1 and 3, an `f` of
// 0.5 gives 2, and cameraTargetOffset is added on top.
void GameCamera::PlaceTarget(float f) {
    cameraTarget->SetLocalPosition(glm::vec3(targetXOffset, Lerp(minTargetYOffset, maxTargetYOffset, f), 0.0f) +
                                   cameraTargetOffset);
}

void GameCamera::Activate(bool introSkipped) {
    gameObject().SetActive(true);
    // After the intro has finished, activation only switches the rig on.
    if (introBlendComplete) return;
    PlayerSkaterLink::SetCoverFace(true);
    introStarted_ = true;
    introStartTime = engine::Time::time();
    if (introSkipped) {
        TakeShotPose(introShotBXForm);
        if (gameCamera) gameCamera->fieldOfView = shotBFOV;
        // Marking shot A as done makes IntroBlendIn go straight to the blend out of shot B, so the
        // event is raised here instead of there.
        shotAComplete = true;
        onShotBStart.Invoke();
    } else {
        TakeShotPose(introShotAXForm);
        if (gameCamera) gameCamera->fieldOfView = shotAFOV;
    }
}

void GameCamera::Deactivate() { gameObject().SetActive(false); }

void GameCamera::Reset(glm::vec3 position, glm::quat rotation) {
    gameObject().SetActive(true);
    transform().SetPositionAndRotation(position, rotation);
    if (gameCameraXform && offsetXForm) {
        // Puts the camera back under the offset node with a zero local pose, so that it follows
        // the rig again wherever it was attached or moved before.
        gameCameraXform->SetParent(offsetXForm.get(), false);
        gameCameraXform->SetLocalPosition(glm::vec3(0.0f));
        gameCameraXform->SetLocalRotation(engine::Quat::Identity);
    }
}

// Take-offs are ignored, and only the vertical part of the force counts. It must exceed
// minGroundImpactForce; an equal force starts no dip.
void GameCamera::Movement_onGrounded(bool grounded, glm::vec3 force) {
    if (!grounded) return;
    groundImpactForce = std::abs(force.y);
    if (groundImpactForce > minGroundImpactForce) groundImpactTimeRemaining = groundImpactDuration;
}

void GameCamera::LateUpdate() {
    if (introStarted_ && !introBlendComplete) IntroBlendIn(engine::Time::deltaTime());
    // manualUpdate leaves out only the follow step; the intro still advances here.
    if (!manualUpdate) UpdateCamera(engine::Time::smoothDeltaTime());
}

void GameCamera::UpdateCamera(float deltaTime) {
    if (!cameraTarget || SkaterReplayManager::PlayingReplay) return;
    FollowSubject subject;
    if (!PlayerSkaterLink::Read(subject)) return;
    // The smoothed step drives the follow motion, while the plain frame time counts down the
    // landing dip.
    StepFollow(subject, deltaTime, engine::Time::deltaTime());
}

// The order matters: the screen position is measured first, then the target is placed, the rig
// moved and turned, and the camera aimed, leaned and dipped from the rig's new pose.
void GameCamera::StepFollow(const FollowSubject& subject, float deltaTime, float frameDelta) {
    if (!cameraTarget || !offsetXForm || !gameCameraXform) return;
    engine::Transform& rig = transform();
    engine::Transform& cam = *gameCameraXform;
    engine::Transform& target = *cameraTarget;

    // The factor changes by at most speedShiftSpeed * deltaTime, so a sudden change of speed does
    // not jump the view: at 0.5 and 0.02 s the limit is 0.01.
    speedFactor = engine::Mathf::MoveTowards(speedFactor, subject.speedFactor, speedShiftSpeed * deltaTime);
    const float f = fovCurve.Evaluate(speedFactor);
    targetFOV = Lerp(minFov, maxFov, f);
    if (gameCamera) gameCamera->fieldOfView = targetFOV;

    const glm::vec2 panMin = subject.grounded ? groundPanSmoothingMin : jumpPanSmoothingMin;
    const glm::vec2 panMax = subject.grounded ? groundPanSmoothingMax : jumpPanSmoothingMax;

    // Where the target sits on screen before this step moves anything: the nearer the edge, the
    // softer (longer) the pan smoothing.
    glm::vec2 d(0.0f);
    if (gameCamera) {
        const glm::vec3 vp = gameCamera->WorldToViewportPoint(target.position());
        // Zero at the centre and 0.5 at an edge: a viewport x of 0.9 gives -0.4, which puts tx 0.8
        // of the way from panMin.x to panMax.x.
        d = glm::vec2(0.5f - vp.x, 0.5f - vp.y);
    }

    // Depth runs opposite to height: `f` of 0 gives maxZDistance and 1 gives minZDistance.
    offsetXForm->SetLocalPosition({xOffset, Lerp(minYOffset, maxYOffset, f), Lerp(maxZDistance, minZDistance, f)});
    PlaceTarget(f);
    const glm::vec3 goal = target.position();

    const float tx = Lerp(panMin.x, panMax.x, std::abs(d.x) / 0.5f);
    const float ty = Lerp(panMin.y, panMax.y, std::abs(d.y) / 0.5f);
    const float tz = Lerp(minDistanceSmooth, maxDistanceSmooth, f);
    constexpr float noLimit = engine::Mathf::Infinity;
    glm::vec3 p = rig.position();
    // The three velocity members carry SmoothDamp's state from step to step; resetting them each
    // time would break the easing.
    p.x = engine::Mathf::SmoothDamp(p.x, goal.x, panVelocityX, tx, noLimit, deltaTime);
    p.y = engine::Mathf::SmoothDamp(p.y, goal.y, panVelocityY, ty, noLimit, deltaTime);
    p.z = engine::Mathf::SmoothDamp(p.z, goal.z, distanceVelocity, tz, noLimit, deltaTime);
    rig.SetPosition(xFormOveride ? xFormOveride->position() : p);

    const float rate = subject.grounded ? lookAtGroundedRate : lookAtAirRate;
    const glm::vec3 travel = engine::Vec::Normalized(subject.velocity);
    // At a standstill there is no direction to look along, so the rig keeps its heading.
    if (travel != glm::vec3(0.0f))
        rig.SetRotation(engine::Quat::LookRotation(engine::Vec::Slerp(rig.forward(), travel, rate * deltaTime)));
    // Easing between the ground and air rates keeps take-off and landing from snapping the aim.
    currentLookAtRate = Lerp(currentLookAtRate, rate, lookAtStateChangeRate * deltaTime);

    // The aim starts from the rig's forward each step, not from the camera's last rotation, so
    // currentLookAtRate acts as a mix: 0 looks along the rig, 1 straight at the target.
    const glm::vec3 toTarget = engine::Vec::Normalized(goal - cam.position());
    if (toTarget != glm::vec3(0.0f))
        cam.SetRotation(engine::Quat::LookRotation(engine::Vec::Slerp(rig.forward(), toTarget, currentLookAtRate)));

    // The tilt goes against the lean: with leanTilt 6, a leanFactor of 0.5 asks for -3 and -0.5
    // for 3. In the air or on a grind it eases back to zero.
    float wantedLean = 0.0f;
    if (subject.grounded && !subject.grinding)
        wantedLean = Lerp(0.0f, leanTilt, std::abs(subject.leanFactor)) * -engine::Mathf::Sign(subject.leanFactor);
    lean = Lerp(lean, wantedLean, leanSmooth);
    cam.Rotate(cam.forward(), lean, engine::Space::Self);
    targetCameraRotation = cam.rotation();

    // Dips wait for the end of the intro, which poses the same node itself.
    if (groundImpactTimeRemaining > 0.0f && introBlendComplete) {
        groundImpactTimeRemaining = std::max(0.0f, groundImpactTimeRemaining - frameDelta);
        // A force above the maximum dips no deeper than the maximum does, and a maximum of zero
        // means full depth.
        const float k = maxGroundImpactForce > 0.0f ? engine::Mathf::Clamp01(groundImpactForce / maxGroundImpactForce) : 1.0f;
        // Progress from 0 to 1: with 0.3 s left of 0.4 s it is 0.25, where the default curve
        // peaks. On the last step it is 1, where that curve is back at zero and the camera at its
        // rest position.
        const float n = groundImpactDuration > 0.0f ? 1.0f - groundImpactTimeRemaining / groundImpactDuration : 1.0f;
        cam.SetLocalPosition({0.0f, -maxGroundImpactDistance * k * groundImpactCurve.Evaluate(n), 0.0f});
    }

    if (streakPivot) {
        // Uses the rig's move since the previous step, so lastPosition may only be updated
        // afterwards.
        const glm::vec3 motion = engine::Vec::Normalized(rig.position() - lastPosition);
        streakPivot->SetRotation(engine::Quat::LookRotation(engine::Vec::Slerp(cam.forward(), motion, 0.3f), cam.up()));
    }
    lastPosition = rig.position();

    // Comes last so that the override's rotation replaces the aim and lean worked out above.
    if (xFormOveride) cam.SetRotation(xFormOveride->rotation());
}

void GameCamera::IntroBlendIn(float frameDelta) {
    const bool skipped = GameManager::instance != nullptr && GameManager::instance->introSkipped;
    // Stands before the camera check, so the face is uncovered on time even without a camera node.
    if (skipped || engine::Time::time() - introStartTime >= unblockFaceTime) PlayerSkaterLink::SetCoverFace(false);
    if (!gameCameraXform) return;
    engine::Transform& cam = *gameCameraXform;

    if (!shotAComplete) {
        currentIntroShotATime = engine::Mathf::Clamp(currentIntroShotATime + frameDelta, 0.0f, introShotA_HoldDuration);
        // A hold of zero fails this test on the first call, which also avoids the division by zero
        // below.
        if (currentIntroShotATime < introShotA_HoldDuration) {
            TakeShotPose(introShotAXForm);
            if (gameCamera)
                gameCamera->fieldOfView =
                    Lerp(shotAFOV, shotAFOVEnd, introBlendCurve.Evaluate(currentIntroShotATime / introShotA_HoldDuration));
        } else {
            shotAComplete = true;
            onShotBStart.Invoke();
            if (gameCamera) gameCamera->fieldOfView = shotBFOV;
            TakeShotPose(introShotBXForm);
        }
        // The blend starts on the next call, so shot B is posed for one step before the camera
        // leaves it.
        return;
    }

    currentBlendTime = engine::Mathf::Clamp(currentBlendTime + frameDelta, 0.0f, introShotB_BlendDuration);
    if (currentBlendTime < introShotB_BlendDuration) {
        const float c = introBlendCurve.Evaluate(currentBlendTime / introShotB_BlendDuration);
        // Without a shot B the blend starts from wherever the camera is now. The end point is read
        // afresh each call, because the offset node may be moving.
        const glm::vec3 fromPos = introShotBXForm ? introShotBXForm->position() : cam.position();
        const glm::quat fromRot = introShotBXForm ? introShotBXForm->rotation() : cam.rotation();
        const glm::vec3 toPos = offsetXForm ? offsetXForm->position() : cam.position();
        cam.SetPosition(engine::Vec::Lerp(fromPos, toPos, c));
        cam.SetRotation(engine::Quat::Slerp(fromRot, targetCameraRotation, c));
        if (gameCamera) gameCamera->fieldOfView = Lerp(shotBFOV, targetFOV, c);
        // Discards a landing made during the blend, so its dip does not play late once the intro
        // is over.
        groundImpactTimeRemaining = 0.0f;
    } else {
        // Ends the intro for good: LateUpdate stops calling this method and landing dips are
        // allowed. The shots were posed in world space, so the local position is zeroed to seat
        // the camera on the offset node.
        introBlendComplete = true;
        cam.SetLocalPosition(glm::vec3(0.0f));
        cam.SetRotation(targetCameraRotation);
        if (gameCamera) gameCamera->fieldOfView = targetFOV;
    }
}

void GameCamera::ClearCameraTargetOffset(float duration, engine::AnimationCurve curve) {
    // Clears at once, which also keeps a zero duration away from the division in ClearOffset.
    if (duration <= 0.0f) {
        cameraTargetOffset = glm::vec3(0.0f);
        return;
    }
    StartRoutine(ClearOffset(duration, std::move(curve)));
}

// Fades from the offset held at the start, on unscaled time, so slowed or halted game time does
// not hold it up. With a duration of 2 and 1.5 s left the curve is read at 0.25; a linear curve
// then leaves 75% of the offset.
engine::Routine GameCamera::ClearOffset(float duration, engine::AnimationCurve curve) {
    const glm::vec3 start = cameraTargetOffset;
    float remaining = duration;
    while (remaining > 0.0f) {
        remaining = std::max(0.0f, remaining - engine::Time::unscaledDeltaTime());
        cameraTargetOffset = engine::Vec::Lerp(start, glm::vec3(0.0f), curve.Evaluate(1.0f - remaining / duration));
        co_await engine::NextFrame();
    }
    // Lands on exactly zero even when the curve does not end at 1.
    cameraTargetOffset = glm::vec3(0.0f);
}
