/*
 * Steps the pickup through its effect children on a game-time clock and lets one such pickup at a
 * time hold the static `active` slot. Enabling claims the slot and takes a starting index from the
 * replay hook or a random draw. Each update then shows the next child once its time is due, or
 * switches the pickup off when the rider already holds an effect.
 */
#include "skater/CrashEffectPickup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/Rider.h"
#include "skater/Skater.h"

void CrashEffectPickup::VisitFields(engine::FieldVisitor& v) {
    Pickup::VisitFields(v);
    engine::Field(v, "effectShowDuration", effectShowDuration);
}

void CrashEffectPickup::Awake() {
    Pickup::Awake();
    for (int i = 0; i < CrashEffect::TYPE_COUNT; ++i) {
        const std::string path = "Effects/" + CrashEffect::typeNames[static_cast<std::size_t>(i)];
        engine::Transform* child = transform().Find(path);
        effectObjs[static_cast<std::size_t>(i)] = child ? &child->gameObject() : nullptr;
    }
}

void CrashEffectPickup::OnEnable() {
    Pickup::OnEnable();
    // The latecomer switches itself off; its `OnDisable` leaves `active` alone, because the slot
    // belongs to the other pickup.
    if (active && active != this) {
        gameObject().SetActive(false);
        return;
    }
    if (HandleGetCrashEffectIter && AddCrashEffectIterToCurrent) {
        effectIndex = HandleGetCrashEffectIter();
        if (effectIndex == -1) {
            effectIndex = engine::Random::Range(0, CrashEffect::TYPE_COUNT);
            AddCrashEffectIterToCurrent(effectIndex);
        }
    }
    // The first switch is due at once, so the first update already steps the index: a start of 2
    // shows effect 3 first.
    switchTime = engine::Time::time();
    active = this;
}

void CrashEffectPickup::OnDisable() {
    if (active == this) active = nullptr;
}

void CrashEffectPickup::Update() {
    const Skater* skater = Skater::Instance;
    const Rider* rider = skater ? skater->rider.get() : nullptr;
    if (rider && rider->crashEffect != CrashEffect::Type::None) {
        gameObject().SetActive(false);
        return;
    }
    const float now = engine::Time::time();
    if (now < switchTime) return;
    // A recorded index outside the four types (a damaged recording) wraps into range.
    effectIndex = ((effectIndex + 1) % CrashEffect::TYPE_COUNT + CrashEffect::TYPE_COUNT) % CrashEffect::TYPE_COUNT;
    for (int i = 0; i < CrashEffect::TYPE_COUNT; ++i)
        if (engine::GameObject* obj = effectObjs[static_cast<std::size_t>(i)].get()) obj->SetActive(i == effectIndex);
    switchTime = now + effectShowDuration;
}
