#pragma once

#include <string>

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// The keys and identifiers the start-up hands to the attribution and ad SDKs
/// ("/Settings/SdkKeys" under the resource root). Never printed or logged.
class SdkKeySettings : public engine::DataAsset {
public:
    /// The install-attribution developer key (22 letters and digits).
    std::string attributionDevKey;
    /// The other platform's application id (not used on this platform).
    std::string otherPlatformAppId;
    /// The application's store package identifier.
    std::string packageId;
    /// The ad-mediation application key (8 lowercase hexadecimal digits).
    std::string adMediationAppKey;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "attributionDevKey", attributionDevKey);
        engine::Field(v, "otherPlatformAppId", otherPlatformAppId);
        engine::Field(v, "packageId", packageId);
        engine::Field(v, "adMediationAppKey", adMediationAppKey);
    }
};
