#pragma once

#include <string>

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// Where the game's remote configuration lives ("/Settings/CloudConfig" under the resource
/// root). An empty address means no server is configured: everything that needs the
/// configuration (sharing a run, opening a shared one, the update check) answers at once that
/// there is none.
class CloudConfigSettings : public engine::DataAsset {
public:
    /// The signed configuration document's address ("https://…").
    std::string configUri;

    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "configUri", configUri); }
};
