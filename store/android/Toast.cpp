/*
 * Shows a short platform message through the bridge, on the current activity's UI thread, and
 * keeps one class reference for later callers.
 */
#include "store/android/Toast.h"

#include "platform/Bridge.h"
#include "platform/Platform.h"
#include "store/android/Activity.h"

namespace android::widget {

using platform::Bridge;

const platform::ObjectRef& Toast::getClass() {
    if (!clazz) clazz = Bridge::FindClass(CLASS_NAME);
    return clazz;
}

void Toast::showText(const std::string& text, std::int32_t duration) {
    // Text and duration are captured by value, since the lambda may run after `showText` has
    // returned and the caller's string is gone.
    app::Activity::current().runOnUiThread([text, duration] {
        platform::ObjectRef player = Bridge::FindClass(platform::Platform::kPlayerClass);
        platform::ObjectRef activity = platform::ToObject(Bridge::GetStatic(player, "currentActivity"));
        platform::ObjectRef toast =
            platform::ToObject(Bridge::CallStatic(CLASS_NAME, "makeText", {activity, text, duration}));
        Bridge::Call(toast, "show");
    });
}

}  // namespace android::widget
