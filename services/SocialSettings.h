#pragma once

#include <string>

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// Where the install and activation reports go ("/Settings/SocialSettings" under the resource
/// root).
class SocialSettings : public engine::DataAsset {
public:
    /// The app-activities endpoint's origin ("https://…"); the path "/<app id>/activities" follows.
    std::string appActivitiesHost;

    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "appActivitiesHost", appActivitiesHost); }
};
