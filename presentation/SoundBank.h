#pragma once

#include <vector>

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"
#include "presentation/SoundEffect.h"

/// The sound manager's effect table as a content file, so the level and the home scene share it.
class SoundBank : public engine::DataAsset {
public:
    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "soundEffects", soundEffects); }

    std::vector<SoundEffect> soundEffects;
};
