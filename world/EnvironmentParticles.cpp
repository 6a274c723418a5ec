/*
 * Turns the camera's z into a blend between two fogs and switches the particles at its ends.
 * Markers arrive through the static AddFlipper and RemoveFlipper, which act on the registered
 * controller. Update sorts them when needed, finds the camera's neighbours and derives the value
 * that Blend applies. Setup waits for the first Update, and markers offered while no controller is
 * registered are ignored.
 */
#include "world/EnvironmentParticles.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Fields.h"
#include "presentation/GameCamera.h"
#include "skater/Skater.h"
#include "world/EnvironmentParticlesFlipper.h"

#include <algorithm>

void EnvironmentParticles::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "fogColor_off", fogColor_off);
    engine::Field(v, "fogStart_off", fogStart_off);
    engine::Field(v, "fogEnd_off", fogEnd_off);
    engine::Field(v, "activationChangeFadeDistance", activationChangeFadeDistance);
    engine::Field(v, "bps", bps);
}

void EnvironmentParticles::AddFlipper(EnvironmentParticlesFlipper* flipper) {
    if (!instance || !flipper || flipper->state == EnvironmentParticlesFlipper::FlipperState::None)
        return;
    instance->flippers.emplace_back(flipper);
    // Sorting waits for the next Update, so a batch of new markers costs one sort. A marker's z
    // should be final by then, as a later change does not trigger another.
    instance->needsSorting = true;
}

void EnvironmentParticles::RemoveFlipper(EnvironmentParticlesFlipper* flipper) {
    if (!instance)
        return;
    auto& list = instance->flippers;
    // Erasing keeps the remaining order, so no new sort is needed.
    list.erase(
        std::remove_if(list.begin(), list.end(), [flipper](const auto& f) { return f.get() == flipper; }),
        list.end());
}

float EnvironmentParticles::GetFlipperValue(const EnvironmentParticlesFlipper& flipper) const {
    return flipper.state == EnvironmentParticlesFlipper::FlipperState::Activate ? 1.0f : 0.0f;
}

void EnvironmentParticles::ApplyFogSettings(const engine::Color& color, float start, float end) {
    engine::RenderSettings::fogColor = color;
    engine::RenderSettings::fogStartDistance = start;
    engine::RenderSettings::fogEndDistance = end;
}

bool EnvironmentParticles::FirstFrame() {
    engine::Transform* parent = transform().parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    // Checked before the static is set, so a stray controller does not displace the working one.
    if (!grandparent || !grandparent->gameObject().GetComponent<Skater>()) {
        SetEnabled(false);
        return false;
    }
    instance = this;
    flippers.clear();
    ps = gameObject().GetComponent<engine::ParticleSystem>();
    // Captured before Blend first changes the scene fog; taken later, the on-fog could be a mixed
    // value.
    fogColor_on = engine::RenderSettings::fogColor;
    fogStart_on = engine::RenderSettings::fogStartDistance;
    fogEnd_on = engine::RenderSettings::fogEndDistance;
    bInited = true;
    return true;
}

void EnvironmentParticles::Update() {
    if (!bInited && !FirstFrame())
        return;
    // Markers of destroyed sections drop out here rather than dangle.
    std::erase_if(flippers, [](const auto& f) { return !f; });
    if (needsSorting) {
        // The search below stops at the first marker not behind the camera, which is right only in
        // ascending z.
        std::stable_sort(flippers.begin(), flippers.end(),
                         [](const auto& a, const auto& b) { return a->z < b->z; });
        needsSorting = false;
    }
    const engine::Camera* camera = GameCamera::Instance && GameCamera::Instance->gameCamera
                                       ? GameCamera::Instance->gameCamera.get()
                                       : engine::Camera::main();
    if (!camera)
        return;
    const float c = camera->transform().position().z;

    const EnvironmentParticlesFlipper* behind = nullptr;
    const EnvironmentParticlesFlipper* ahead = nullptr;
    for (const auto& f : flippers) {
        // A marker exactly at the camera still counts as ahead. With markers at 0 and 100 and the
        // camera at 95, the first is behind and the second ahead.
        if (f->z < c) {
            behind = f.get();
        } else {
            ahead = f.get();
            break;
        }
    }
    if (!behind && !ahead)
        return;
    // The stretch before the first marker has the opposite state of that marker.
    float v = behind ? GetFlipperValue(*behind) : 1.0f - GetFlipperValue(*ahead);
    // Fades towards the opposite of the current state, whatever the marker ahead says: with v = 1
    // and 5 of 10 metres left, Lerp(0, 1, 0.5) gives 0.5. The gap is not negative here, so a fade
    // distance of zero fails the test and is not divided by.
    if (ahead && ahead->z - c < activationChangeFadeDistance)
        v = engine::Mathf::Lerp(1.0f - v, v, (ahead->z - c) / activationChangeFadeDistance);
    Blend(v);
}

void EnvironmentParticles::Blend(float v) {
    // Play and Stop run only when the blend changes. It starts at 1, which matches the scene fog
    // that was just captured.
    if (engine::Mathf::Approximately(v, isActive))
        return;
    isActive = v;
    if (engine::Mathf::Approximately(v, 1.0f)) {
        if (bps)
            bps->SetEnabled(true);
        ApplyFogSettings(fogColor_on, fogStart_on, fogEnd_on);
        if (ps)
            ps->Play();
    } else if (engine::Mathf::Approximately(v, 0.0f)) {
        if (bps)
            bps->SetEnabled(false);
        ApplyFogSettings(fogColor_off, fogStart_off, fogEnd_off);
        if (ps)
            ps->Stop();
    } else {
        // Only the fog moves in between. The particles keep the state from the last end reached:
        // they play on while fading out and stay stopped until a fade-in reaches 1.
        ApplyFogSettings(engine::Color::Lerp(fogColor_off, fogColor_on, v),
                         engine::Mathf::Lerp(fogStart_off, fogStart_on, v),
                         engine::Mathf::Lerp(fogEnd_off, fogEnd_on, v));
    }
}

void EnvironmentParticles::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}
