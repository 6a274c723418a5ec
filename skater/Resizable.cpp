/*
 * Runs the shrink from trigger contact to restored scale. `Shrink` filters the contact, raises
 * `onResize` and starts the `ShrinkOver` routine, which moves the target's scale along the curve
 * frame by frame. `isScaled` and `startScale` link the routine to `OnDisable`: the flag blocks a
 * second shrink and tells `OnDisable` that there is a scale to put back.
 */
#include "skater/Resizable.h"

#include "engine/resources/Fields.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "skater/PowerupResize.h"
#include "world/traffic/PedestrianController.h"
#include "world/traffic/VehiclePassenger.h"

void Resizable::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "prop", prop);
    engine::Field(v, "effect", effect);
    engine::Field(v, "maxSoundRate", maxSoundRate);
}

void Resizable::Awake() {
    *pedestrian_ = gameObject().GetComponent<PedestrianController>();
    *passenger_ = gameObject().GetComponent<VehiclePassenger>();
}

engine::Transform& Resizable::target() const { return prop ? *prop : transform(); }

// A passenger's pelvis takes precedence over a pedestrian's when both components exist. A prop has
// neither, so it never counts as tumbling.
bool Resizable::IsTumbling() const {
    const engine::Rigidbody* pelvis = nullptr;
    if (const PedestrianController* p = pedestrian_->get()) pelvis = p->pelvis();
    if (const VehiclePassenger* p = passenger_->get()) pelvis = p->pelvis();
    return pelvis && !pelvis->isKinematic();
}

void Resizable::Shrink(engine::Collider& other) {
    if (resizeLayer == -1) resizeLayer = engine::LayerMask::NameToLayer(LAYER_RESIZE);
    if (IsTumbling()) return;
    if (other.gameObject().layer() != resizeLayer || isScaled) return;
    auto* resize = other.gameObject().GetComponent<PowerupResize>();
    if (!resize) return;  // a shrink-layer collider without its power-up has no values to shrink by
    onResize->Invoke();
    StartRoutine(ShrinkOver(resize));
}

engine::Routine Resizable::ShrinkOver(engine::Ref<PowerupResize> resize) {
    if (effect && FXManager::instance) FXManager::instance->CreateFX(*effect, target().position(), glm::quat(1, 0, 0, 0));
    // The clock is static, so objects shrunk together share one sound: after one at 10.0 s with a
    // rate of 0.25, the next needs a time later than 10.25 s.
    if (engine::Time::time() > nextSound) {
        if (AudioManager::instance)
            AudioManager::instance->PlaySoundEffect(SoundType::ShrinkObject, true, false, &target());
        nextSound = engine::Time::time() + maxSoundRate;
    }
    isScaled = true;
    float t = 0.0f;
    // Taken before the first scale change, because both the interpolation and `OnDisable` work
    // from this value.
    startScale = target().localScale();
    if (PedestrianController* p = pedestrian_->get()) p->DisableCollision();
    if (VehiclePassenger* p = passenger_->get()) p->DisableEject();
    // The reference is tested again after each wait; if the power-up has gone, the target keeps
    // the scale it has reached.
    while (resize && t <= resize->time) {
        // A zero time shrinks at once instead of dividing by zero.
        const float p = resize->time > 0.0f ? engine::Mathf::Clamp01(t / resize->time) : 1.0f;
        // With start scale 1, power-up scale 0.5 and a curve value of 0.5, the target stands at
        // 0.75.
        target().SetLocalScale(engine::Vec::Lerp(startScale, startScale * resize->scale, resize->resizeCurve.Evaluate(p)));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // Frame times need not add up to the power-up's time: the last frame lands on the end scale.
    if (resize)
        target().SetLocalScale(engine::Vec::Lerp(startScale, startScale * resize->scale, resize->resizeCurve.Evaluate(1.0f)));
}

void Resizable::OnDisable() {
    if (!isScaled) return;
    target().SetLocalScale(startScale);
    isScaled = false;
}
