/*
 * Turns pointer drags into a spinning wheel that ticks, slows and reports a prize. Update first
 * lets UpdateArm compare the wheel's angle with the arm's, then does at most one of four things:
 * follow the pointer, handle a release, slow the wheel, or count the pause at rest. The fields
 * spinSpeed, wheelAngle and dragging carry the motion from drag to spin, and Flick joins in at the
 * release step. After a launched spin spinLaunched stays set until Reset, and no other spin can
 * start before that.
 */
#include "shop/PrizeWheel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "services/BriskoHaptic.h"
#include "shop/PrizeWheelHelper.h"
#include "shop/PrizeWheelItem.h"
#include "ui/CurveField.h"

namespace {
// Below this the wheel counts as stopped. SmoothDamp closes in on zero ever more slowly, so
// waiting for exactly zero would hold back the result.
constexpr float kRestSpeed = 0.015f;
constexpr float kRayLength = 1000.0f;

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

/// Where the primary pointer (a touch, or the mouse standing in for one) is held, if it is.
bool PointerHeld(glm::vec2& at) {
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // A touch that has just ended counts as released in that same frame and does not fall
        // through to the mouse.
        if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) {
            at = touch.position;
            return true;
        }
        return false;
    }
    if (engine::Input::GetMouseButton(0)) {
        at = engine::Input::mousePosition();
        return true;
    }
    return false;
}
}  // namespace

void PrizeWheel::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "wheelCastMask", wheelCastMask);
    engine::Field(v, "spinDampTime", spinDampTime);
    engine::Field(v, "spinDampVariationPercentage", spinDampVariationPercentage);
    engine::Field(v, "maxSpeed", maxSpeed);
    engine::Field(v, "launchSpeedRequired", launchSpeedRequired);
    engine::Field(v, "endSpinPauseDuration", endSpinPauseDuration);
    engine::Field(v, "armWiggleFactor", armWiggleFactor);
    CurveField(v, "armWiggleCurve", armWiggleCurve);
    engine::Field(v, "numAudioSources", numAudioSources);
    engine::Field(v, "minPitch", minPitch);
    engine::Field(v, "maxPitch", maxPitch);
    engine::Field(v, "tickSound", tickSound);
}

// The order matters: UpdateSegments looks for the helper on `wheel`, and armAngle has to be read
// before UpdateArm starts to swing the arm.
void PrizeWheel::Awake() {
    wheel = transform().Find("Wheel");
    arm = transform().Find("Arm");
    if (engine::Transform* a = arm.get()) armAngle = a->eulerAngles().z;
    UpdateSegments();
    if (engine::Transform* up = transform().parent())
        camera = up->gameObject().GetComponentInChildren<engine::Camera>(true);
    CreateAudioSources();
}

void PrizeWheel::OnEnable() {
    spinSpeed = 0.0f;
    spinDampVelocity = 0.0f;
}

// Without a wheel or helper the list stays empty, and GetWheelProgression then returns 0. With
// eight segments segmentAngle becomes 45.
void PrizeWheel::UpdateSegments() {
    prizes.clear();
    engine::Transform* w = wheel.get();
    PrizeWheelHelper* helper = w ? w->gameObject().GetComponent<PrizeWheelHelper>() : nullptr;
    if (!helper) return;
    for (PrizeWheelItem* item : helper->UpdateSegments(true)) prizes.emplace_back(item);
    if (!prizes.empty()) segmentAngle = 360.0f / static_cast<float>(prizes.size());
}

void PrizeWheel::Reset() {
    SetEnabled(true);
    spinLaunched = false;
}

void PrizeWheel::CreateAudioSources() {
    soundSources.clear();
    for (int i = 0; i < numAudioSources; ++i) {
        auto* source = gameObject().AddComponent<engine::AudioSource>();
        source->SetSpatialBlend(0.0f);
        source->SetClip(tickSound);
        source->SetPlayOnAwake(false);
        source->SetPitch(minPitch);
        soundSources.emplace_back(source);
    }
}

PrizeWheelItem* PrizeWheel::Prize(int index) const {
    return index >= 0 && index < static_cast<int>(prizes.size()) ? prizes[static_cast<std::size_t>(index)].get() : nullptr;
}

// Measures the wheel's angle from the arm, shifted by half a segment so that boundaries fall
// midway between multiples of segmentAngle. With eight segments of 45 degrees, a difference of 30
// gives 52.5 / 45 = 1.17, segment 1, while 350 gives 8.28, which fmod wraps to 0.28, segment 0.
float PrizeWheel::GetWheelProgression() const {
    const engine::Transform* w = wheel.get();
    if (!w || prizes.empty() || segmentAngle <= 0.0f) return 0.0f;
    float d = w->eulerAngles().z - armAngle;
    if (d < 0.0f) d += 360.0f;
    return std::fmod((d + segmentAngle * 0.5f) / segmentAngle, static_cast<float>(prizes.size()));
}

void PrizeWheel::UpdateArm() {
    const float p = GetWheelProgression();
    const int i = static_cast<int>(std::floor(p));
    // At most one tick per frame, however many boundaries the wheel crossed since the last one.
    if (i != lastTickSegment) {
        // A fast forward spin leaves the glow behind; it follows the arm as the wheel slows.
        if (spinSpeed < 5.0f) {
            if (PrizeWheelItem* last = Prize(lastTickSegment)) last->EnableGlow(false);
            if (PrizeWheelItem* now = Prize(i)) now->EnableGlow(true);
        }
        onTick.Invoke(i);
        PlayTick();
    }
    // OnSpinComplete is later given this value, so it must follow the wheel down to the segment
    // where it rests.
    lastTickSegment = i;
    if (engine::Transform* a = arm.get()) {
        // The curve gets the fraction of the segment passed, and the sign mirrors the swing when
        // the wheel turns backwards.
        const float sign = spinSpeed < 0.0f ? -1.0f : 1.0f;
        a->SetLocalRotation(AboutZ(armWiggleFactor * armWiggleCurve.Evaluate(p - static_cast<float>(i)) * sign + armAngle));
    }
}

// The sources take turns, so a tick can ring out while the next one starts. Pitch follows speed:
// with the default limits, half of maxSpeed gives 0.9 + 0.2 * 0.5 = 1.0. The haptic tick comes
// even when there are no sources.
void PrizeWheel::PlayTick() {
    BriskoHaptic::Short();
    if (soundSources.empty()) return;
    sourceIndex %= static_cast<int>(soundSources.size());
    if (engine::AudioSource* source = soundSources[static_cast<std::size_t>(sourceIndex)].get()) {
        const float t = maxSpeed > 0.0f ? std::clamp(std::fabs(spinSpeed) / maxSpeed, 0.0f, 1.0f) : 0.0f;
        source->SetPitch(minPitch + (maxPitch - minPitch) * t);
        source->Play();
    }
    sourceIndex = (sourceIndex + 1) % numAudioSources;
}

void PrizeWheel::OnSpinComplete(int index) {
    if (PrizeWheelItem* last = Prize(lastTickSegment)) last->EnableGlow(false);
    // Disabled before the event goes out, so a listener that enables the wheel again is not
    // overruled afterwards.
    SetEnabled(false);
    const PrizeWheelItem* prize = Prize(index);
    onSpinResult.Invoke(prize ? prize->ID : std::string());
}

// Only poses as a drag: the next Update with no pointer held takes the release branch, so `speed`
// must exceed launchSpeedRequired in size to launch.
void PrizeWheel::Flick(float speed) {
    if (!enabled() || spinLaunched || !gameObject().activeInHierarchy()) return;
    spinSpeed = speed;
    dragging = true;
}

void PrizeWheel::SetWheelAngle(float degrees) {
    if (engine::Transform* w = wheel.get()) w->SetLocalRotation(AboutZ(degrees));
}

void PrizeWheel::Update() {
    UpdateArm();
    glm::vec2 pointer(0.0f);
    const bool held = PointerHeld(pointer);
    // Once a spin is launched the pointer is ignored. Before that, holding it anywhere also halts
    // a coasting wheel, because the slowing branch below is not reached.
    if (held && !spinLaunched) {
        Drag(pointer);
        return;
    }
    if (dragging) {
        // The finger has just let go: fast enough, the wheel spins on its own.
        if (std::fabs(spinSpeed) > launchSpeedRequired) {
            spinSpeed = std::clamp(spinSpeed, -maxSpeed, maxSpeed);
            spinLaunched = true;
            // With the defaults b is 0.25, so the smoothing time lands between 0.75 and 1.25
            // seconds and equal releases end differently.
            const float b = spinDampTime * spinDampVariationPercentage;
            spinDampVariation = engine::Random::Range(-b, b);
            OnPrizeWheelSpun();
        }
        // A release too slow to launch still coasts to rest through the branch below, but reports
        // nothing because spinLaunched is false.
        dragging = false;
    } else if (std::fabs(spinSpeed) > kRestSpeed) {
        spinSpeed = engine::Mathf::SmoothDamp(spinSpeed, 0.0f, spinDampVelocity, spinDampTime + spinDampVariation,
                                              std::numeric_limits<float>::infinity(), engine::Time::deltaTime());
        // The speed is in degrees per frame, so it is added without the frame time. fmod keeps the
        // sign: -358 with a speed of -3 gives -361, which becomes -1.
        wheelAngle = std::fmod(spinSpeed + wheelAngle, 360.0f);
        SetWheelAngle(wheelAngle);
    } else if (spinLaunched) {
        endSpinPauseTimer += engine::Time::deltaTime();
        if (endSpinPauseTimer >= endSpinPauseDuration) {
            endSpinPauseTimer = 0.0f;
            OnSpinComplete(lastTickSegment);
        }
    }
}

// A ray that misses the wheel returns early and leaves spinSpeed alone, so a finger that slides
// off and lets go still releases with the speed of its last hit.
void PrizeWheel::Drag(glm::vec2 pointer) {
    engine::Camera* cam = camera.get();
    engine::Transform* w = wheel.get();
    if (!cam || !w) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(pointer, 0.0f)), hit, kRayLength, wheelCastMask))
        return;
    const engine::Transform* hitXf = hit.collider ? &hit.collider->transform() : nullptr;
    // Only colliders that are direct children of the wheel can be grabbed.
    if (!hitXf || hitXf->parent() != w) return;
    const glm::vec3 local = transform().InverseTransformPoint(hit.point);
    float angle = glm::degrees(std::atan2(local.y, local.x));
    if (!dragging) {
        const glm::vec3 right = w->right();
        // The offset between the grabbed point and the wheel's own angle keeps the wheel from
        // jumping to the finger. Grabbed at 100 degrees with the wheel at 30, the base is 70, and
        // moving the pointer to 110 turns the wheel to 40.
        dragBaseAngle = angle - glm::degrees(std::atan2(right.y, right.x));
        dragging = true;
        wheelAngle = angle;
    }
    angle -= dragBaseAngle;
    spinSpeed = angle - wheelAngle;
    SetWheelAngle(angle);
    wheelAngle = angle;
}
