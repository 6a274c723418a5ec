/*
 * Plays timed takes from a per-frame clock and undoes its changes to the scene when it goes off.
 * Enabling resets the index, generates the street set and arms the first boundary. Update compares
 * game time with that boundary, advances the index and lets ShowTake swap the scene objects and
 * the light. When the index reaches the number of takes, End switches the object off, which leads
 * into the same disabling path as a skip. Wrap does the undoing, guided by lightFlipped,
 * setGenerated_ and followCameraOff_.
 */
#include "presentation/IntroSequence.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/Global.h"
#include "core/SessionReport.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "presentation/GameCamera.h"
#include "world/SkaterWorldSection.h"

void IntroSequence::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "startDelay", startDelay);
    engine::Field(v, "takes", takes);
    engine::Field(v, "totaltime", totaltime);
    engine::Field(v, "characterFaces", characterFaces);
}

void IntroSequence::OnEnable() {
    displayTime = static_cast<bool>(totaltime);
    startTime = engine::Time::time();
    nextShotTime = startTime + startDelay;
    // A second enabling plays from the start again.
    takeIndex = -1;

    Global::DisableScreenDimmer();
    isPlaying = true;

    worldSection = gameObject().GetComponentInChildren<SkaterWorldSection>(true);
    if (worldSection) {
        worldSection->Generate(STREET_SET_SEED);
        setGenerated_ = true;
    }
    for (const engine::Ref<engine::GameObject>& face : characterFaces.result())
        if (face) face->SetActive(true);
}

void IntroSequence::OnDisable() {
    // Update moves the index to takes.size() only at the natural end, so a smaller value means a
    // skip, also during the start delay.
    const bool cutShort = takeIndex < static_cast<int>(takes.size());
    // A skip switches the intro root off in the middle of a take: it must leave no turned
    // light and no street set behind, as the natural end does not.
    Wrap();
    if (SessionReport::enabled())
        SessionReport::AppendObject("intro", "ends",
                                    {{"frame", engine::Time::frameCount()},
                                     {"how", cutShort ? "cut short" : "played"},
                                     {"lightTurned", lightFlipped},
                                     {"setStanding", worldSection && worldSection->rng() != nullptr}});
    isPlaying = false;
    Global::EnableScreenDimmer();
    onIntroEnded.Invoke();
}

void IntroSequence::Update() {
    const float now = engine::Time::time();
    if (displayTime && totaltime) totaltime->SetText(fmt::format("{:.2f}", now - (startTime + startDelay)));
    if (!(now > nextShotTime)) return;

    ++takeIndex;
    if (takeIndex == static_cast<int>(takes.size())) {
        End();
        // The index is now one past the last take and must not reach the element access below.
        return;
    }
    if (takeIndex == 0) onIntroStarted.Invoke();
    // Counted from this frame, not from the old boundary: a 2 s take due at 1.00 but shown at 1.01
    // ends after 3.01. A late frame therefore delays later takes instead of shortening this one.
    nextShotTime = now + takes[static_cast<std::size_t>(takeIndex)].duration;
    ShowTake(takeIndex);
}

void IntroSequence::ShowTake(int index) {
    if (index > 0) {
        if (engine::GameObject* previous = takes[static_cast<std::size_t>(index - 1)].takeParent.get())
            previous->SetActive(false);
    }
    const IntroTake& take = takes[static_cast<std::size_t>(index)];
    if (take.takeParent) take.takeParent->SetActive(true);
    SetLightingFlipped(take.flipMainLight);
    // The take's camera fills the screen: the follow camera would draw the street for nothing.
    if (index == 0) SetFollowCameraDrawing(false);
    if (SessionReport::enabled())
        SessionReport::AppendObject("intro", "takes",
                                    {{"name", take.takeParent ? take.takeParent->name() : std::string()},
                                     {"frame", engine::Time::frameCount()},
                                     {"lightTurned", lightFlipped}});
}

void IntroSequence::SetLightingFlipped(bool flip) {
    if (flip == lightFlipped) return;
    // Without a light the flag stays as it was, so it records only turns that really happened and
    // a later call can try again.
    engine::GameObject* light = GameManager::instance ? GameManager::instance->mainLights.get() : nullptr;
    if (!light) return;
    glm::vec3 angles = light->transform().eulerAngles();
    // Yaw 270 becomes 450 and wraps to 90. The remainder keeps the sign of its input, so a
    // negative result is lifted into 0..360 below.
    angles.y = std::fmod(angles.y + 180.0f, 360.0f);
    if (angles.y < 0.0f) angles.y += 360.0f;
    light->transform().SetEulerAngles(angles);
    lightFlipped = flip;
}

void IntroSequence::End() {
    // Switching the object off runs OnDisable, which calls Wrap again; by then the flags are
    // cleared, so the light, set and camera are left alone.
    Wrap();
    gameObject().SetActive(false);
}

void IntroSequence::SetFollowCameraDrawing(bool draw) {
    engine::Camera* follow = GameCamera::Instance != nullptr ? GameCamera::Instance->gameCamera.get() : nullptr;
    if (!follow) return;
    if (!draw) {
        // Remembers whether the camera was drawing, so one that was already off stays off
        // afterwards. Call with false just once before the matching true, as a second false would
        // overwrite this with the switched-off state.
        followCameraOff_ = follow->enabled();
        if (followCameraOff_) follow->SetEnabled(false);
    } else if (followCameraOff_) {
        follow->SetEnabled(true);
        followCameraOff_ = false;
    }
}

void IntroSequence::Wrap() {
    SetFollowCameraDrawing(true);
    SetLightingFlipped(false);
    if (setGenerated_ && worldSection) worldSection->TearDown();
    setGenerated_ = false;
    if (takeIndex >= 0 && takeIndex < static_cast<int>(takes.size())) {
        if (engine::GameObject* shown = takes[static_cast<std::size_t>(takeIndex)].takeParent.get()) shown->SetActive(false);
    }
}
