/*
 * Sets the sound's pitch to the one read in `Awake` times the current time scale, so factors do
 * not compound.
 */
#include "core/TimeScalePitch.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

void TimeScalePitch::Awake() {
    if (!source) source = gameObject().GetComponent<engine::AudioSource>();
    if (source) startPitch = source->pitch();
}

void TimeScalePitch::Update() {
    if (source) source->SetPitch(startPitch * engine::Time::timeScale());
}
