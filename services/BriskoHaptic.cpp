/*
 * Looks up the current activity and its focused view through the bridge, gives up quietly at the
 * first one that is null, and counts a tick only after the platform call returned without
 * throwing.
 */
#include "services/BriskoHaptic.h"

#include <cstdint>

#include "core/SessionReport.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"

void BriskoHaptic::Short() { Perform(1); }

void BriskoHaptic::Long() { Perform(0); }

void BriskoHaptic::Perform(int feedback) {
    using namespace platform;
    if (!Platform::Exists()) return;
    try {
        ObjectRef activity = ToObject(Bridge::GetStatic(Platform::kPlayerClass, "currentActivity"));
        if (!activity) return;
        ObjectRef view = ToObject(Bridge::Call(activity, "getCurrentFocus"));
        if (!view) return;
        // The braces fix the argument as a 32-bit integer, the width of the int that the platform
        // method takes.
        Bridge::Call(view, "performHapticFeedback", {std::int32_t{feedback}});
        SessionReport::Count("haptics", feedback == 1 ? "short" : "long");
    } catch (const BridgeException&) {
        // A tick that cannot be given is not worth interrupting the prize wheel for.
    }
}
