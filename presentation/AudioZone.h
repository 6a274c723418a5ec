#pragma once
// A loop that swells while its trigger zone is occupied and fades once it empties.

#include <memory>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioClip;
class AudioSource;
}
class TriggerZone;

/// On an object with an audio source and a trigger zone (both taken at creation). Each frame
/// the source's volume moves toward 1 while something is in the zone (five times faster) and
/// toward 0 once it is empty.
class AudioZone : public engine::Serializable<AudioZone> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<TriggerZone> trigger;

    /// Sets the zone's clip; a clip starts looping at volume 0 (the zone then fades it).
    void SetClip(std::shared_ptr<engine::AudioClip> clip);
    /// One frame of `dt` seconds.
    void Step(float dt);

protected:
    void Awake() override;
    void Update() override;
};
