#pragma once

#include "engine/resources/Serializable.h"
#include "presentation/SoundEffect.h"

/// An animation event target that plays a sound, not positioned.
class AE_PlaySound : public engine::Serializable<AE_PlaySound> {
public:
    SoundType sound = SoundType::None;

    AE_PlaySound();
    void VisitFields(engine::FieldVisitor& v);

    /// The animation event.
    void PlaySound();
};
