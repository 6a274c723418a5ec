/*
 * Caches the SDK level in a static. A negative value means unread, so a read that throws is tried
 * again next time.
 */
#include "store/android/Build.h"

#include "platform/Bridge.h"

namespace android::os {

std::int32_t Build::GetSdkVersion() {
    if (sdkVersion >= 0) return sdkVersion;
    platform::ObjectRef version = platform::Bridge::FindClass("android.os.Build$VERSION");
    sdkVersion = platform::ToInt(platform::Bridge::GetStatic(version, "SDK_INT"));
    return sdkVersion;
}

}  // namespace android::os
