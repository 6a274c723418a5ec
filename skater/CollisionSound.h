#pragma once
// A prop's knock: its audio source played at a random pitch, as loud as the hit.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioSource;
}

/// On every collision the prop's source plays at a pitch between `lowPitchRange` and
/// `highPitchRange`, with volume = relative speed × `velToVol`.
class CollisionSound : public engine::Serializable<CollisionSound> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float lowPitchRange = 0.5f;
    float highPitchRange = 1.0f;
    float velToVol = 0.2f;
    float impactFXMag = 1.0f;  ///< kept for authoring; nothing reads it
    engine::Ref<engine::AudioSource> source;

protected:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
