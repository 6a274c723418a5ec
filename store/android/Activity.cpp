/*
 * Keeps one process-wide mirror of the player's `currentActivity`, made on first request.
 * `ForgetCurrent` destroys it, so references handed out earlier must not be used afterwards.
 */
#include "store/android/Activity.h"

#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace android::app {

Activity& Activity::current() {
    if (!_current) {
        platform::ObjectRef player = platform::Bridge::FindClass(platform::Platform::kPlayerClass);
        _current = std::make_unique<Activity>(platform::ToObject(platform::Bridge::GetStatic(player, "currentActivity")));
    }
    return *_current;
}

void Activity::ForgetCurrent() { _current.reset(); }

}  // namespace android::app
