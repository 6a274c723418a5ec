/*
 * Films a target as a series of shots. Each LateUpdate reads the crash state and, unless a zone
 * pins the camera, decides whether to cut and then drifts toward the follow point; turning and
 * zooming follow in either case. Both kinds of cut, a new vantage and an immediate follow, end in
 * StartShot, which restarts the zoom and the shot's age. The physics queries share the member
 * `hit`, so its values must be read before the next query. Init has to supply the target before
 * Activate, as without one no shot is chosen.
 */
#include "presentation/ActionCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/GameCamera.h"
#include "presentation/PlayerSkaterLink.h"
#include "replay/SkaterReplayManager.h"

namespace {

// Zone volumes are triggers; ignoring triggers keeps them from blocking views or counting as
// ground.
constexpr auto kNoTriggers = engine::QueryTriggerInteraction::Ignore;

}  // namespace

// Only tuning values are visited. The links and shot state are set at run time, and the two curves
// keep their defaults unless code replaces them.
void ActionCamera::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "xOffsetRange", xOffsetRange);
    engine::Field(v, "minGroundHeight", minGroundHeight);
    engine::Field(v, "minTrackingDistance", minTrackingDistance);
    engine::Field(v, "maxTrackingDistance", maxTrackingDistance);
    engine::Field(v, "shotZOffsetMin", shotZOffsetMin);
    engine::Field(v, "shotZOffsetMax", shotZOffsetMax);
    engine::Field(v, "minShotLength", minShotLength);
    engine::Field(v, "maxShotLength", maxShotLength);
    engine::Field(v, "followSpeed", followSpeed);
    engine::Field(v, "crashedFollowSpeed", crashedFollowSpeed);
    engine::Field(v, "followLookAtTime", followLookAtTime);
    engine::Field(v, "crashedLookAtTime", crashedLookAtTime);
    engine::Field(v, "obstructionMask", obstructionMask);
    engine::Field(v, "followOffset", followOffset);
    engine::Field(v, "lookTargetOffset", lookTargetOffset);
    engine::Field(v, "trackDuration", trackDuration);
    engine::Field(v, "fovHeight", fovHeight);
    engine::Field(v, "minFov", minFov);
    engine::Field(v, "maxFov", maxFov);
    engine::Field(v, "curveLerpDuration", curveLerpDuration);
}

void ActionCamera::Awake() {
    Instance = this;
    gameObject().SetActive(false);
}

void ActionCamera::OnDestroy() {
    // A newer camera may have taken over Instance in its Awake, so only the current holder clears
    // it.
    if (Instance == this) Instance = nullptr;
}

void ActionCamera::Init() {
    gameObject().SetActive(false);
    playerRested = false;
    cameraTarget = PlayerSkaterLink::ActionTarget();
}

void ActionCamera::Activate() {
    gameObject().SetActive(true);
    GameCamera* follow = GameCamera::Instance;
    engine::Transform* node = follow != nullptr ? follow->gameCameraXform.get() : nullptr;
    if (node != nullptr) {
        if (SkaterReplayManager::PlayingReplay) {
            // In a replay the node drops its own pose and snaps onto this camera.
            node->SetParent(&transform(), false);
            node->SetLocalPosition(glm::vec3(0.0f));
            node->SetLocalRotation(engine::Quat::Identity);
        } else {
            // Moving here first, then parenting with the world pose kept, leaves the node at local
            // zero, so later moves of this transform carry the view exactly.
            transform().SetPositionAndRotation(node->position(), node->rotation());
            node->SetParent(&transform(), true);
        }
    }
    // Must come before the cut below, because StartShot widens the field of view through myCamera.
    if (follow != nullptr) myCamera = follow->gameCamera.get();
    FindNextPosition();
}

void ActionCamera::Deactivate() { gameObject().SetActive(false); }

bool ActionCamera::isActive() const { return gameObject().activeSelf(); }

glm::vec3 ActionCamera::GetCameraTargetPosition() {
    if (!cameraTarget) return glm::vec3(0.0f);
    if (crashObject && !SkaterReplayManager::PlayingReplay && trackDuration > 0.0f) {
        // Reading the point also advances the blend by one frame's real time, so an added call
        // makes the blend end sooner. The clock stops at trackDuration and is not reset here.
        trackBlendValue = engine::Mathf::Clamp(trackBlendValue + engine::Time::unscaledDeltaTime(), 0.0f, trackDuration);
        return engine::Vec::Lerp(crashObject->position(), cameraTarget->position(),
                                 trackCurve.Evaluate(trackBlendValue / trackDuration));
    }
    return cameraTarget->position();
}

bool ActionCamera::Blocked(glm::vec3 from, glm::vec3 to) {
    return engine::Physics::Linecast(from, to, hit, obstructionMask, kNoTriggers);
}

void ActionCamera::StartShot() {
    fovLerpTime = 0.0f;
    // Every shot opens at the widest view, and FOVUpdate then settles it to the framing.
    if (myCamera) myCamera->fieldOfView = maxFov;
    lastTransitionTime = engine::Time::time();
}

void ActionCamera::FindNextPosition() {
    if (!cameraTarget) return;
    const glm::vec3 p = GetCameraTargetPosition();
    const glm::vec3 start = p + glm::vec3(0.0f, 0.5f, 0.0f);
    // The x is a world coordinate, not an offset from the target. For a target at (0, 1, 20) and a
    // maximum of 12 the candidate is (x, 1.5, 32).
    glm::vec3 candidate(engine::Random::Range(-xOffsetRange, xOffsetRange), p.y + 0.5f, p.z + shotZOffsetMax);

    if (Blocked(start, candidate)) {
        // The distance runs from the point just above the target, so a small value means the
        // obstacle stands close to the rider.
        if (hit.distance < shotZOffsetMin) {
            FollowTarget(true);
            return;
        }
        // Steps 3 units back from the obstacle toward the target: a hit 8 units away leaves the
        // camera about 5 units from the start point.
        candidate = hit.point + engine::Vec::Normalized(start - hit.point) * 3.0f;
    }

    if (engine::Physics::Raycast(candidate, engine::Vec::Down, hit, maxRayLength, obstructionMask, kNoTriggers)) {
        // Take the ground height before the next query overwrites `hit`. The new height changes
        // the line of sight, so the view is tested again.
        candidate.y = hit.point.y + minGroundHeight;
        if (Blocked(candidate, start)) {
            FollowTarget(true);
            return;
        }
    } else {
        candidate.y = p.y + 3.5f;
    }

    transform().SetPosition(candidate);
    transform().LookAt(cameraTarget->position());
    StartShot();
}

void ActionCamera::FollowTarget(bool immediate, bool crashed) {
    if (!cameraTarget) return;
    const glm::vec3 goal = GetCameraTargetPosition() + followOffset;
    engine::Transform& node = transform();
    if (immediate) {
        node.SetPosition(goal);
        node.LookAt(cameraTarget->position());
        StartShot();
        return;
    }
    const float rate = crashed ? crashedFollowSpeed : followSpeed;
    // The share of the way covered per frame is rate times frame time: a speed of 3 at 60 frames
    // per second covers 5 percent.
    glm::vec3 position = engine::Vec::Lerp(node.position(), goal, rate * engine::Time::deltaTime());
    // The ray is as long as the wanted clearance, so it only hits ground that is too close. With
    // an offset of 1.5 and ground at 0, a height of 1 is raised to 1.5.
    if (followOffset.y > 0.0f &&
        engine::Physics::Raycast(position, engine::Vec::Down, hit, followOffset.y, obstructionMask, kNoTriggers))
        position.y = hit.point.y + followOffset.y;
    node.SetPosition(position);
}

void ActionCamera::LateUpdate() {
    FollowSubject subject;
    // When no rider state can be read, the rider counts as not crashed.
    const bool crashed = PlayerSkaterLink::Read(subject) && subject.crashed;
    UpdatePosition(crashed);
}

void ActionCamera::UpdatePosition(bool crashed) {
    if (!cameraTarget) return;
    const float age = engine::Time::time() - lastTransitionTime;
    // While pinned there is neither a cut nor a drift, only the turn and zoom below.
    if (!currentZone) {
        bool cut = false;
        if (!crashed) {
            const float distance = glm::distance(transform().position(), cameraTarget->position());
            const bool outOfRange = distance < minTrackingDistance || distance > maxTrackingDistance;
            // With limits of 1 and 3 seconds, an in-range shot ends after 3, and an out-of-range
            // one as soon as it is older than 1.
            cut = age > maxShotLength || (age > minShotLength && outOfRange);
        }
        // This test also applies after a crash, where it is the only reason to cut.
        if (!cut && age > minShotLength) cut = Blocked(cameraTarget->position(), transform().position());
        if (cut) FindNextPosition();
        FollowTarget(false, crashed);
    }
    SmoothLookAt(crashed);
    FOVUpdate();
}

void ActionCamera::SmoothLookAt(bool crashed) {
    engine::Transform& node = transform();
    const float smoothTime = crashed ? crashedLookAtTime : followLookAtTime;
    const glm::vec3 wanted = engine::Vec::Normalized(GetCameraTargetPosition() + lookTargetOffset - node.position());
    // turnVelocity carries the smoothing from frame to frame and must persist between calls.
    const glm::vec3 forward = engine::Vec::SmoothDamp(node.forward(), wanted, turnVelocity, smoothTime,
                                                      engine::Mathf::Infinity, engine::Time::deltaTime());
    // A zero direction has no rotation, so the old one is kept.
    if (engine::Vec::Normalized(forward) != glm::vec3(0.0f)) node.SetRotation(engine::Quat::LookRotation(forward));
}

void ActionCamera::FOVUpdate() {
    if (!myCamera || !cameraTarget) return;
    engine::Transform& node = transform();
    const float depth = glm::dot(cameraTarget->position() - node.position(), node.forward());
    // A height of 2 at depth 2 gives 2 * atan(0.5), about 53 degrees. Depth 0 gives 180 and a
    // target behind gives a negative angle; the clamp below brings both into range.
    const float wanted = 2.0f * std::atan(fovHeight * 0.5f / depth) * 57.29578f;
    if (fovLerpTime < curveLerpDuration)
        fovLerpTime = std::min(fovLerpTime + engine::Time::unscaledDeltaTime(), curveLerpDuration);
    const float settle = curveLerpDuration > 0.0f ? fovCurve.Evaluate(fovLerpTime / curveLerpDuration) : 1.0f;
    myCamera->fieldOfView =
        engine::Mathf::Clamp(engine::Mathf::Lerp(myCamera->fieldOfView, wanted, settle), minFov, maxFov);
}

void ActionCamera::SetActionPoint(engine::Transform* zonePoint, ActionCameraZone* zone) {
    currentZone = zone;
    currentZonePoint = zonePoint;
    // A zone can be entered before the first Activate, when no camera has been taken yet.
    if (!myCamera && GameCamera::Instance != nullptr) myCamera = GameCamera::Instance->gameCamera.get();
    if (zonePoint != nullptr) {
        transform().SetPosition(zonePoint->position());
        if (cameraTarget) transform().LookAt(cameraTarget->position());
    }
    // Resets the zoom but not lastTransitionTime, so the shot keeps ageing while pinned and may be
    // cut as soon as the zone releases it.
    fovLerpTime = 0.0f;
    if (myCamera) myCamera->fieldOfView = maxFov;
}

void ActionCamera::ExitActionZone(ActionCameraZone* zone) {
    if (currentZone == zone) {
        currentZone = nullptr;
        currentZonePoint = nullptr;
    }
}
