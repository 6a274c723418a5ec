#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioSource;
}

/// Starts the audio source on its object at `startTime` seconds into its clip.
class AudioSourceStartTime : public engine::Serializable<AudioSourceStartTime> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float startTime = 0;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::AudioSource> source_;
};
