/*
 * Makes static calls on the platform's `Environment` class. Both go through `getClass`, which
 * looks the class up once and keeps the reference in a static for later calls.
 */
#include "store/android/Environment.h"

#include "platform/Bridge.h"

namespace android::os {

const platform::ObjectRef& Environment::getClass() {
    if (!clazz) clazz = platform::Bridge::FindClass("android.os.Environment");
    return clazz;
}

std::string Environment::getExternalStorageState() {
    return platform::ToString(platform::Bridge::Call(getClass(), "getExternalStorageState"));
}

platform::ObjectRef Environment::getExternalStorageDirectory() {
    return platform::ToObject(platform::Bridge::Call(getClass(), "getExternalStorageDirectory"));
}

}  // namespace android::os
