#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioSource;
}

/// Rings its bell (the audio source of child "Bell") whenever something enters the trigger zone
/// under its child "HornSensor".
class Tram : public engine::Serializable<Tram> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    void RingBell();

protected:
    void Awake() override;

private:
    engine::Ref<engine::AudioSource> bell_;
};
