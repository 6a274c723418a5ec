#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "presentation/PlayerSkaterLink.h"

/// The follow camera rig. Nodes under the component's own node (the rig root, which trails the
/// target and turns with the skater's travel): "Float/Offset" (the speed-dependent offset),
/// "Float/Offset/Camera" (the camera and the audio listener: looks at the target, rolls, dips)
/// and "Float/Offset/Camera/Pivot" (turned toward the rig's motion). The skate controller steps it
/// once per skate step while the skater moves (`manualUpdate`); otherwise it steps itself once a
/// frame. Each run opens with shot A (held, zooming) and shot B (blending into the follow view);
/// `onShotBStart` marks the moment the player takes control.
///
/// Units: metres, seconds of game time, degrees.
class GameCamera : public engine::Serializable<GameCamera> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The rig; may be absent, and callers then skip it.
    static inline GameCamera* Instance = nullptr;
    /// Raised when shot B begins, or at once when the intro is skipped.
    static inline engine::Event<> onShotBStart;

    // --- Links ------------------------------------------------------------------------------------
    /// True while the skate controller steps the camera.
    bool manualUpdate = false;
    /// The point the camera looks at (`Skater::Instance`'s camera target, taken by `Init`); the
    /// camera sets its local position every step.
    engine::Ref<engine::Transform> cameraTarget;
    /// When set, the rig is pinned to this node's position and the camera node to its rotation.
    engine::Ref<engine::Transform> xFormOveride;
    engine::Ref<engine::Transform> introShotAXForm, introShotBXForm;

    // --- Intro tuning -----------------------------------------------------------------------------
    float introShotA_HoldDuration = 1.5f;
    float introShotB_BlendDuration = 3.0f;
    /// After this long from the intro's start the rider stops covering his face.
    float unblockFaceTime = 3.0f;
    /// Shot A's zoom and shot B's blend over 0..1.
    engine::AnimationCurve introBlendCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float shotAFOV = 35.0f, shotAFOVEnd = 25.0f, shotBFOV = 65.0f;

    // --- Follow tuning ----------------------------------------------------------------------------
    /// Per second: how fast `speedFactor` may change.
    float speedShiftSpeed = 1.0f;
    float xOffset = 0.5f;
    float minYOffset = 1.5f, maxYOffset = 1.0f;
    /// Offset node z at curve value 1 and 0 (note the order).
    float minZDistance = 4.0f, maxZDistance = 6.0f;
    float targetXOffset = 2.0f;
    float minTargetYOffset = 0.5f, maxTargetYOffset = 0.5f;
    /// Smoothing time of the rig's z at curve value 0 and 1.
    float minDistanceSmooth = 0.0f, maxDistanceSmooth = 1.0f;
    float lookAtGroundedRate = 1.0f, lookAtAirRate = 1.0f;
    float lookAtStateChangeRate = 3.0f;
    /// Pan smoothing times (x horizontal, y vertical) with the target at the view's centre (Min)
    /// and at its edge (Max), on the ground and in the air.
    glm::vec2 groundPanSmoothingMin{1, 1}, groundPanSmoothingMax{1, 1};
    glm::vec2 jumpPanSmoothingMin{1, 1}, jumpPanSmoothingMax{1, 1};
    /// Maps `speedFactor` to the value f that drives every speed-dependent value.
    engine::AnimationCurve fovCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float minFov = 60.0f, maxFov = 80.0f;
    /// Roll at full lean, degrees.
    float leanTilt = 3.0f;
    /// Interpolation factor of the roll per step (not multiplied by time).
    float leanSmooth = 1.0f;
    /// The landing dip's shape over 0..1; should end at 0.
    engine::AnimationCurve groundImpactCurve;
    float minGroundImpactForce = 0.0f, maxGroundImpactForce = 0.0f;
    float maxGroundImpactDistance = 0.0f;
    float groundImpactDuration = 0.0f;

    // --- State ------------------------------------------------------------------------------------
    bool introBlendComplete = false;
    float speedFactor = 0.0f;
    glm::vec3 cameraTargetOffset{0.0f};
    float panVelocityX = 0.0f, panVelocityY = 0.0f, distanceVelocity = 0.0f;
    float groundImpactTimeRemaining = 0.0f, groundImpactForce = 0.0f;
    float lean = 0.0f;
    glm::vec3 lastPosition{0.0f};
    float currentLookAtRate = 0.0f;
    float currentIntroShotATime = 0.0f, currentBlendTime = 0.0f;
    float introStartTime = 0.0f;
    bool shotAComplete = false;
    glm::quat targetCameraRotation{1, 0, 0, 0};
    float targetFOV = 60.0f;

    // --- Nodes (found at creation) ----------------------------------------------------------------
    engine::Ref<engine::Transform> offsetXForm, gameCameraXform, streakPivot;
    /// The rig's camera (on the camera node unless set); the level applies its layer cull
    /// distances to it.
    engine::Ref<engine::Camera> gameCamera;

    // --- Operations -------------------------------------------------------------------------------
    /// Takes the skater's camera target, puts it where the follow view aims and the rig on it, and
    /// listens to its landings; once per level load.
    void Init();
    /// Switches the rig on; unless the intro already finished, plays it (from shot B when
    /// `introSkipped`).
    void Activate(bool introSkipped);
    /// Switches the rig's object off (crash and replay states).
    void Deactivate();
    /// Switches the rig on at the pose and takes the camera node back (after a revive).
    void Reset(glm::vec3 position, glm::quat rotation);
    /// One follow step of `deltaTime` seconds of game time, reading the game manager's skater.
    void UpdateCamera(float deltaTime);
    /// One follow step from `subject`; `frameDelta` paces the landing dip.
    void StepFollow(const FollowSubject& subject, float deltaTime, float frameDelta);
    /// The intro's per-frame work (shot A, shot B blend) over `frameDelta` seconds.
    void IntroBlendIn(float frameDelta);
    /// A landing of the skater (`grounded` true) with the impulse `force`.
    void Movement_onGrounded(bool grounded, glm::vec3 force);
    void SetCameraTargetOffset(glm::vec3 offset) { cameraTargetOffset = offset; }
    /// Brings `cameraTargetOffset` back to zero over `duration` seconds of real time along
    /// `curve` (0 or less: at once).
    void ClearCameraTargetOffset(float duration, engine::AnimationCurve curve);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine ClearOffset(float duration, engine::AnimationCurve curve);
    void TakeShotPose(const engine::Ref<engine::Transform>& shot);
    /// Puts the camera target where the follow view aims at curve value `f`.
    void PlaceTarget(float f);

    GroundedSubscription grounded_;
    bool introStarted_ = false;
};
