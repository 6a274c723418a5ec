/*
 * Asks the platform's package manager whether a named feature exists, afresh on each call.
 */
#include "store/android/PackageManager.h"

#include "platform/Bridge.h"

namespace android::content::pm {

bool PackageManager::hasSystemFeature(const std::string& name) {
    return platform::ToBool(platform::Bridge::Call(jo, "hasSystemFeature", {name}));
}

}  // namespace android::content::pm
