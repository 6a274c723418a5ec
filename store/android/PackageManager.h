/*
 * Holds the platform's package manager for feature queries and for callers that need the object
 * itself.
 */
#pragma once

#include <string>

#include "platform/Value.h"

namespace android::content::pm {

/// Mirror of "android.content.pm.PackageManager".
class PackageManager {
public:
    explicit PackageManager(platform::ObjectRef jo) : jo(std::move(jo)) {}

    // Public because `ServiceConnection::Bind` calls `queryIntentServices` on it directly.
    platform::ObjectRef jo;

    [[nodiscard]] bool hasSystemFeature(const std::string& name);
};

}  // namespace android::content::pm
