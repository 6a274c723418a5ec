#include "world/traffic/Tram.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "world/traffic/TriggerZone.h"

void Tram::Awake() {
    // The bell is found afresh on each copy, so a pooled copy rings its own.
    bell_ = nullptr;
    if (engine::Transform* b = transform().Find("Bell")) bell_ = b->gameObject().GetComponent<engine::AudioSource>();
    engine::Transform* sensor = transform().Find("HornSensor");
    TriggerZone* zone = sensor ? sensor->gameObject().GetComponentInChildren<TriggerZone>(true) : nullptr;
    if (!zone) return;
    engine::Ref<Tram> self(this);
    zone->onEnter->Add([self](engine::GameObject*) {
        if (self) self->RingBell();
    });
}

void Tram::RingBell() {
    if (engine::AudioSource* b = bell_.get()) b->Play();
}
