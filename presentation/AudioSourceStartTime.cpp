/*
 * Awake finds the source on the same object, and Start moves it to startTime before playing it;
 * with no source there, nothing happens.
 */
#include "presentation/AudioSourceStartTime.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void AudioSourceStartTime::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "startTime", startTime); }

void AudioSourceStartTime::Awake() { source_ = gameObject().GetComponent<engine::AudioSource>(); }

void AudioSourceStartTime::Start() {
    if (engine::AudioSource* source = source_.get()) {
        source->SetTime(startTime);
        source->Play();
    }
}
