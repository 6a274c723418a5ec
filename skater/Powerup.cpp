/*
 * Runs a timed power-up whose active object is its "on" state. Activate fixes the duration,
 * switches the object on and starts Run, which counts down, raises the events and switches the
 * object off again; OnDisable then cleans up. An activation can also be stored, to be offered
 * through onDemand until a demanded Activate clears it.
 */
#include "skater/Powerup.h"

#include <algorithm>
#include <stdexcept>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "online/Translation.h"
#include "skater/PowerupDataSet.h"
#include "skater/Skater.h"

float Powerup::Data::DurationAt(int lvl) const {
    // Level 1 gives the minimum and level 6 the maximum; levels outside are clamped. With 10 and
    // 20 s, level 3 gives t = 0.4 and 14 s.
    const float t = std::clamp(static_cast<float>(lvl - 1) / 5.0f, 0.0f, 1.0f);
    return minDuration + (maxDuration - minDuration) * t;
}

int Powerup::Data::level() const { return GameData::GetPowerupLevel(index); }
void Powerup::Data::SetLevel(int lvl) const { GameData::SetPowerupLevel(index, lvl); }
std::string Powerup::Data::label() const { return Translation::Get("powerup." + ID); }
std::string Powerup::Data::description() const { return Translation::Get("powerup." + ID + ".desc"); }
std::string Powerup::Data::upgradeInfo() const { return Translation::Get(std::string("boosts.durationmsg")); }

void Powerup::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "pickupId", pickupId);
    engine::Field(v, "skaterAnimation", skaterAnimation);
}

const Powerup::Data* Powerup::data() const {
    if (data_ == nullptr) {
        PowerupDataSet* set = PowerupDataSet::instance();
        // A failed lookup leaves the pointer null, so the next call tries again.
        if (set != nullptr) data_ = set->GetData(pickupId);
    }
    return data_;
}

float Powerup::DurationOrLevel(float customDuration) const {
    if (customDuration > 0) return customDuration;
    const Data* entry = data();
    if (entry == nullptr) throw std::runtime_error("Powerup '" + pickupId + "' has no entry in the Powerups data set");
    return entry->duration();
}

bool Powerup::isActivated() const { return gameObject().activeSelf(); }

// With 4 of 10 s remaining this is 0.6.
float Powerup::progression() const { return currentDuration > 0 ? 1.0f - remaining / currentDuration : 0.0f; }

Skater* Powerup::PlayerSkater() {
    if (GameManager::instance && GameManager::instance->skater) return GameManager::instance->skater.get();
    return Skater::Instance;
}

void Powerup::Activate(bool demanded, float customDuration) {
    if (demanded) storedActivation = false;
    // May throw, so it comes before the object is switched on.
    currentDuration = DurationOrLevel(customDuration);
    if (gameObject().activeSelf()) {
        // The running routine reads this member each frame, so refilling it extends the countdown
        // without a second routine or another onActivate.
        remaining = currentDuration;
        OnRepeatActivate();
        return;
    }
    gameObject().SetActive(true);
    StartRoutine(Run());
}

void Powerup::StoreActivation(float customDuration) {
    currentDuration = DurationOrLevel(customDuration);
    storedActivation = true;
}

void Powerup::RegisterForDemand(engine::Event<>::Handler listener) {
    onDemand.Add(listener);
    // A listener that arrives after the activation was stored is told at once.
    if (storedActivation) listener();
}

engine::Routine Powerup::Run() {
    remaining = currentDuration;
    SetRiderAnimation(true);
    onActivate.Invoke();
    co_await engine::NextFrame();
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        if (remaining <= 0) {
            remaining = 0;
            break;
        }
        co_await engine::NextFrame();
    }
    // Leaves one frame in which progression() reads 1 before the end is announced.
    co_await engine::NextFrame();
    onDeactivate.Invoke();
    gameObject().SetActive(false);
}

void Powerup::OnDisable() {
    // Done here rather than in Run, so the animation also ends when the object is switched off
    // early.
    SetRiderAnimation(false);
    OnDisablePowerup();
    // Raised last, so the cleanup above cannot undo what a listener starts.
    if (storedActivation) onDemand.Invoke();
}

void Powerup::SetRiderAnimation(bool on) const {
    if (skaterAnimation == RiderAnimation::None) return;
    Skater* skater = PlayerSkater();
    if (skater && skater->movement) skater->movement->SetAnimation(skaterAnimation, on);
}
