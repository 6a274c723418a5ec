#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/resources/Serializable.h"

#include "presentation/ActionCameraZone.h"

/// The cut-based camera that films the rider after a crash and during a replay playback. It
/// stands at a vantage point ahead of the rider along the street, turns to keep him in frame and
/// zooms so that `fovHeight` metres stay in view; it cuts to a new vantage when the rider leaves
/// its range, when a shot has lasted long enough or when the view is blocked. A zone the rider is
/// in pins it to the zone's point. While active it carries the follow camera's camera node.
///
/// Time bases: shot ages, follow and look in game time; the zoom settling and the head-tracking
/// blend in real time.
class ActionCamera : public engine::Serializable<ActionCamera> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static inline ActionCamera* Instance = nullptr;

    /// Set by the crash state once the crashed rider rests or the crash is skipped.
    bool playerRested = false;
    /// True while a replay plays back (nothing moves the camera by it).
    bool handheldWobble = false;

    // --- Links ------------------------------------------------------------------------------------
    /// The pedestrian's head (or the object) the rider crashed into; the camera's first frames
    /// blend from it to the rider. Never cleared.
    engine::Ref<engine::Transform> crashObject;
    /// The follow camera's camera, taken over while active.
    engine::Ref<engine::Camera> myCamera;
    /// The rider's middle spine bone.
    engine::Ref<engine::Transform> cameraTarget;

    // --- Tuning -----------------------------------------------------------------------------------
    /// Vantage points lie at a random world x in -range..+range.
    float xOffsetRange = 3.0f;
    /// Vantage height above the ground found below it.
    float minGroundHeight = 0.0f;
    /// Distances from the rider within which a shot may go on.
    float minTrackingDistance = 0.0f, maxTrackingDistance = 0.0f;
    /// A blocked vantage nearer than the minimum is given up; vantages lie the maximum ahead (+z).
    float shotZOffsetMin = 0.0f, shotZOffsetMax = 0.0f;
    /// Seconds: range and blocked-view cuts wait for the minimum; a shot past the maximum is cut
    /// while the rider is not crashed.
    float minShotLength = 0.0f, maxShotLength = 0.0f;
    /// Per second: drift toward the follow position before and after the crash.
    float followSpeed = 0.0f, crashedFollowSpeed = 0.0f;
    /// Seconds: smoothing of the turn toward the target before and after the crash.
    float followLookAtTime = 0.0f, crashedLookAtTime = 0.0f;
    /// Layers that block views and count as ground.
    std::uint32_t obstructionMask = 0;
    /// Follow position from the tracked point; its y is also the least height above ground.
    glm::vec3 followOffset{0.0f};
    glm::vec3 lookTargetOffset{0.0f};
    static constexpr float maxRayLength = 250.0f;
    float trackDuration = 5.0f;
    engine::AnimationCurve trackCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float fovHeight = 2.0f;
    float minFov = 35.0f, maxFov = 65.0f;
    /// Seconds of real time the zoom takes to settle after a cut.
    float curveLerpDuration = 1.0f;
    engine::AnimationCurve fovCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // --- State ------------------------------------------------------------------------------------
    /// Game time of the last cut.
    float lastTransitionTime = 0.0f;
    float trackBlendValue = 0.0f;
    float fovLerpTime = 0.0f;
    glm::vec3 turnVelocity{0.0f};
    engine::RaycastHit hit;
    engine::Ref<ActionCameraZone> currentZone;
    engine::Ref<engine::Transform> currentZonePoint;

    // --- Operations -------------------------------------------------------------------------------
    /// Switches the camera off and takes the rider's spine as its target; once per level load.
    void Init();
    /// Switches the camera on, takes the follow camera's camera node and makes its first cut.
    void Activate();
    /// Switches the camera off.
    void Deactivate();
    [[nodiscard]] bool isActive() const;
    /// Cuts at once.
    void ForceCut() { FindNextPosition(); }
    /// Pins the camera to `zonePoint` while the rider is inside `zone`.
    void SetActionPoint(engine::Transform* zonePoint, ActionCameraZone* zone);
    /// Releases the pin of `zone` (nothing when another zone pins it).
    void ExitActionZone(ActionCameraZone* zone);

    /// The point filmed: the rider's spine, blended in from `crashObject` after a pedestrian crash.
    [[nodiscard]] glm::vec3 GetCameraTargetPosition();
    /// A cut to a new vantage (or an immediate follow where none can be seen from).
    void FindNextPosition();
    /// Drifts toward the follow position; `immediate` jumps there and counts as a cut.
    void FollowTarget(bool immediate, bool crashed = false);
    /// One late-pass step with the rider's crash state.
    void UpdatePosition(bool crashed);
    /// Turns the node toward the tracked point (smoothed; slower once the rider crashed).
    void SmoothLookAt(bool crashed);
    /// Zooms so `fovHeight` stays in view at the target's depth, settling after a cut.
    void FOVUpdate();

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void StartShot();
    [[nodiscard]] bool Blocked(glm::vec3 from, glm::vec3 to);
};
