#pragma once

#include <string>

#include "engine/resources/Serializable.h"

/// Install attribution: the SDK's receiver on the "Global" object.
class BriskoAttribution : public engine::Serializable<BriskoAttribution> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline BriskoAttribution* instance = nullptr;

    /// Gives the developer key to the SDK, adds the attribution component to the "Global"
    /// object and gives the SDK the package identifier. The other platform's id is unused here.
    static void Setup(const std::string& devKey, const std::string& otherPlatformAppId, const std::string& packageId);

    [[nodiscard]] bool configured() const { return configured_; }
    [[nodiscard]] const std::string& packageId() const { return packageId_; }

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool configured_ = false;
    std::string packageId_;
};
