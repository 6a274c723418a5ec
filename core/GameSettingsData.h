#pragma once

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// The game's settings asset ("/GameSettings" under the resource root).
class GameSettingsData : public engine::DataAsset {
public:
    /// Above 0, written into the world builder's seed at start (see core/README.md).
    int worldBuilderSeed = -1;

    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "worldBuilderSeed", worldBuilderSeed); }
};
