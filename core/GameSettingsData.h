#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// The game's settings asset ("/GameSettings" under the resource root).
class GameSettingsData : public engine::DataAsset {
public:
    /// Above 0, written into the world builder's seed at start (see core/README.md).
    int worldBuilderSeed = -1;
    /// The street's shared material: the application object holds it, and each theme puts its
    /// world atlas into it before a level loads.
    std::shared_ptr<engine::Material> worldMaterial;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "worldBuilderSeed", worldBuilderSeed);
        engine::Field(v, "worldMaterial", worldMaterial);
    }
};
