/*
 * Walks the event list with one cursor: Start stores the clock, and Update fires the entry under
 * the cursor once its time has come, then moves on. PlayEvent goes by index and leaves the cursor
 * alone, so it can replay an entry.
 */
#include "presentation/AudioAnimEvents.h"

#include "engine/audio/AudioSource.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void AudioAnimEvents::AudioEventObject::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "timetoPlay", timetoPlay);
    engine::Field(v, "source", source);
    engine::Field(v, "associateObject", associateObject);
}

void AudioAnimEvents::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "events", events);
    engine::Field(v, "useTimes", useTimes);
}

void AudioAnimEvents::Start() { startTime = engine::Time::time(); }

void AudioAnimEvents::PlayEvent(int index) {
    if (index < 0 || index >= static_cast<int>(events.size())) return;
    if (engine::AudioSource* source = events[static_cast<std::size_t>(index)].source.get()) source->Play();
}

void AudioAnimEvents::Update() {
    if (!useTimes || eventIndex >= static_cast<int>(events.size())) return;
    const AudioEventObject& next = events[static_cast<std::size_t>(eventIndex)];
    // An entry holds back those behind it: with times 2 and 1, the second plays a frame after the
    // first.
    if (engine::Time::time() < startTime + next.timetoPlay) return;
    if (engine::AudioSource* source = next.source.get()) source->Play();
    if (next.associateObject) next.associateObject->SetActive(true);
    ++eventIndex;
}
