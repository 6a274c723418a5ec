#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// Bends a sound's pitch with the time scale: half the pitch at half speed, 0 while paused.
class TimeScalePitch : public engine::Serializable<TimeScalePitch> {
public:
    /// The source's own pitch, taken when the component is created.
    float startPitch = 1;
    /// The bent source; the one on this object unless a content file names another.
    engine::Ref<engine::AudioSource> source;

    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "source", source); }

protected:
    void Awake() override;
    void Update() override;
};
