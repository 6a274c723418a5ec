/*
 * Carries a skater who touches the trigger along the street: a grab in slow motion with its own
 * camera, a flight, then a release at speed. `OnTriggerEnter` attaches the skater and starts the
 * grab timer; `Update` runs that timer down, then the travel timer, and finishes with `Eject`.
 * `Update` works only while `attachedSkater` is set, and `hasRun` blocks another ride until
 * `OnDisable` restores the starting pose.
 */
#include "skater/DistanceBooster.h"

#include "core/GameManager.h"
#include "core/TimeScaleController.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "presentation/GameCamera.h"
#include "replay/ScreenshotScreen.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"
#include "skater/SkaterStreet.h"
#include "skater/TrickController.h"
#include "ui/UIScreenManager.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Null when the skater has no trick controller beneath it, so the callers check the result.
TrickController* TricksOf(Skater& skater) {
    return skater.gameObject().GetComponentInChildren<TrickController>(true);
}
}  // namespace

void DistanceBooster::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "actionCamera", actionCamera);
    engine::Field(v, "actionZoomCurve", actionZoomCurve);
    engine::Field(v, "actionCameraFovStart", actionCameraFovStart);
    engine::Field(v, "actionCameraFovEnd", actionCameraFovEnd);
    engine::Field(v, "attachTime", attachTime);
    engine::Field(v, "travelTime", travelTime);
    engine::Field(v, "altitude", altitude);
    engine::Field(v, "xOffset", xOffset);
    engine::Field(v, "attachStartPoint", attachStartPoint);
    engine::Field(v, "attachPoint", attachPoint);
}

void DistanceBooster::Awake() {
    startPosition = transform().localPosition();
    startRotation = transform().localRotation();
    if (auto* cam = actionCamera.get()) cam->SetEnabled(false);
}

void DistanceBooster::ShowGrabView(bool on) {
    if (GameCamera* follow = GameCamera::Instance) {
        engine::Camera* cam = actionCamera.get();
        // Without an action camera the override stays null, and the follow camera keeps its own
        // view during the grab.
        follow->xFormOveride = on && cam ? &cam->transform() : nullptr;
    }
    if (const GameManager* manager = GameManager::instance)
        if (UIScreenManager* screens = manager->screens.get()) screens->Show(!on);
}

void DistanceBooster::OnTriggerEnter(engine::Collider& other) {
    const Skater* player = Skater::Instance;
    if (hasRun || !player || (player->movement && player->movement->isCrashed())) return;
    Skater* skater = other.gameObject().GetComponentInParent<Skater>(true);
    if (!skater) return;
    ScreenshotScreen::Abort();
    attachedSkater = skater;
    hasRun = true;
    if (engine::Transform* start = attachStartPoint.get())
        skater->transform().SetPositionAndRotation(start->position(), start->rotation());
    skater->Attach(attachPoint ? attachPoint.get() : &transform(), attachTime, HELIGRAB_ANIMATION_OFFSET, true);
    if (TrickController* tricks = TricksOf(*skater)) tricks->SetTrickInput(ATTACH_TRICK);
    ShowGrabView(true);
    attachTimeRemaining = attachTime;
    // The slow motion is requested for 0.2 s less than the grab: an attach time of 2 s gives 1.8
    // s.
    if (TimeScaleController* time = TimeScaleController::instance) time->SetTimescale(0.1f, attachTime - 0.2f);
    if (NotifyHeliGrabStart) NotifyHeliGrabStart(*skater);
}

void DistanceBooster::Update() {
    Skater* skater = attachedSkater.get();
    if (!skater) return;
    // Keeps the yaw and zeroes pitch and roll, so the hold point stays level while the booster
    // tilts towards its goal.
    if (engine::Transform* point = attachPoint.get())
        point->SetRotation(engine::Quat::Euler(0.0f, point->eulerAngles().y, 0.0f));

    if (attachTimeRemaining > 0.0f) {
        // Counted in unscaled time, because the grab runs at a time scale of 0.1 and scaled time
        // would stretch it.
        attachTimeRemaining -= engine::Time::unscaledDeltaTime();
        if (engine::Camera* cam = actionCamera.get()) {
            // Runs from 0 to 1 over the grab: 0.5 s left of 2 s gives 0.75. The last frame can
            // pass 1 slightly.
            const float t = attachTime > 0.0f ? 1.0f - attachTimeRemaining / attachTime : 1.0f;
            cam->fieldOfView = engine::Mathf::Lerp(actionCameraFovStart, actionCameraFovEnd, actionZoomCurve.Evaluate(t));
            if (GameCamera* follow = GameCamera::Instance)
                if (engine::Transform* target = follow->cameraTarget.get()) cam->transform().LookAt(target->position());
        }
        if (attachTimeRemaining < 0.0f) {
            attachTimeRemaining = 0.0f;
            travelTimeRemaining = travelTime;
            ShowGrabView(false);
        }
        // The flight starts on the next update, so grab and flight never share a frame.
        return;
    }

    if (travelTimeRemaining > 0.0f) {
        const float dt = engine::Time::smoothDeltaTime();
        const glm::vec3 position = transform().position();
        const glm::vec3 f = SkaterStreet::Forward(position);
        const glm::vec3 p = SkaterStreet::PathPosition(position);
        const glm::vec3 c = glm::cross(f, kUp);
        // Computed anew from the current position, so the goal keeps 20 units ahead along the
        // street. With `f` along +z, `c` is −x, and a positive `xOffset` shifts the flight that
        // way.
        const glm::vec3 goal = p + f * 20.0f + c * xOffset + kUp * altitude;
        // At the goal itself there is no direction to look in, so the turn is skipped.
        if (glm::length(goal - position) > 0.0f)
            transform().SetRotation(
                engine::Quat::Slerp(transform().rotation(), engine::Quat::LookRotation(goal - position), dt));
        transform().SetPosition(
            engine::Vec::SmoothDamp(position, goal, velocity, 0.4f, engine::Mathf::Infinity, dt));
        travelTimeRemaining -= dt;
        if (travelTimeRemaining <= 0.0f) {
            if (SkateController* movement = skater->movement.get()) {
                // The section's override wins over the board's settings; with neither, the skater
                // is released at speed 0.
                float top = 0.0f;
                const SkaterSection* section = skater->currentSection.get();
                if (const MovementOverrideConfigData* o = section ? section->movementOverride() : nullptr)
                    top = o->maxOverSpeed;
                else if (movement->config())
                    top = movement->config()->boardSettings.maxOverSpeed;
                movement->velocity = f * top;
            }
            Eject();
        }
    }
}

void DistanceBooster::Eject() {
    Skater* skater = attachedSkater.get();
    if (!skater) return;
    skater->Detatch();
    // The input is cleared only while the attach trick still performs, so another trick begun
    // meanwhile keeps its own.
    if (TrickController* tricks = TricksOf(*skater); tricks && tricks->isPerforming(ATTACH_TRICK))
        tricks->ClearTrickInput();
    if (NotifyHeliGrabEnd) NotifyHeliGrabEnd(*skater);
    attachedSkater = nullptr;
}

void DistanceBooster::OnDisable() {
    hasRun = false;
    transform().SetLocalPosition(startPosition);
    transform().SetLocalRotation(startRotation);
    if (auto* cam = actionCamera.get()) cam->SetEnabled(false);
    if (attachedSkater) {
        // A ride cut short also gives the view back.
        if (attachTimeRemaining > 0.0f) ShowGrabView(false);
        // A ride that ended by itself has already cleared `attachedSkater`, so the end is notified
        // once per ride.
        Eject();
    }
    attachTimeRemaining = travelTimeRemaining = 0.0f;
}
