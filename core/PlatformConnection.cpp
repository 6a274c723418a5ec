/*
 * Fills the service hooks of Global with handlers that reach the platform through its object
 * bridge. The handlers hold no platform objects: each looks up the current activity or the
 * activity indicator when it is called. They therefore need a living platform at every call, not
 * only when they are connected.
 */
#include "core/PlatformConnection.h"

#include <cstdint>

#include "core/Global.h"
#include "platform/ActivityIndicator.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace {

using platform::Bridge;
using platform::ObjectRef;
using platform::Value;

ObjectRef CurrentActivity() {
    return platform::ToObject(Bridge::GetStatic(platform::Platform::kPlayerClass, "currentActivity"));
}

bool IsTelevision() {
    ObjectRef activity = CurrentActivity();
    ObjectRef ui = platform::ToObject(
        Bridge::Call(activity, "getSystemService", {Bridge::GetStatic("android.content.Context", "UI_MODE_SERVICE")}));
    // Compares the current mode with the constant read from the platform's own class, so no number
    // is copied here.
    return platform::ToInt(Bridge::Call(ui, "getCurrentModeType")) ==
           platform::ToInt(Bridge::GetStatic("android.content.res.Configuration", "UI_MODE_TYPE_TELEVISION"));
}

// Every platform object made here is released when its ObjectRef goes, also when a call throws.
void StartActivity(const GlobalIntent& request) {
    ObjectRef activity = CurrentActivity();
    ObjectRef intent = Bridge::New("android.content.Intent", {request.action});
    // Empty fields and zero flags mean "not set", and their calls are left out.
    if (!request.category.empty()) Bridge::Call(intent, "addCategory", {request.category});
    if (request.flags != 0) Bridge::Call(intent, "addFlags", {std::int32_t{request.flags}});
    if (!request.type.empty()) Bridge::Call(intent, "setType", {request.type});
    if (!request.streamFile.empty()) {
        ObjectRef file = Bridge::New("java.io.File", {request.streamFile});
        // The authority is the package name plus ".provider" and has to match the one the app
        // declares for its FileProvider, or no URI can be made for the file.
        const std::string authority = platform::ToString(Bridge::Call(activity, "getPackageName")) + ".provider";
        // The file goes out as a content URI because the receiving app cannot open a path in this
        // app's private storage.
        ObjectRef uri = platform::ToObject(Bridge::CallStatic("android.support.v4.content.FileProvider",
                                                              "getUriForFile", {activity, authority, file}));
        Bridge::Call(intent, "putExtra", {std::string("android.intent.extra.STREAM"), uri});
    }
    for (const auto& [key, value] : request.extras) Bridge::Call(intent, "putExtra", {key, value});
    if (request.chooser) {
        // The empty value stands in the place of the chooser's title.
        ObjectRef chooser = platform::ToObject(Bridge::CallStatic("android.content.Intent", "createChooser", {intent, Value{}}));
        Bridge::Call(activity, "startActivity", {chooser});
    } else {
        Bridge::Call(activity, "startActivity", {intent});
    }
}

} // namespace

void ConnectGlobalToPlatform() {
    // Without a platform the hooks stay untouched, so whatever answers they already hold remain in
    // force.
    if (!platform::Platform::Exists()) return;
    GlobalServices& services = Global::services;
    services.isTelevision = IsTelevision;
    services.startActivity = StartActivity;
    services.showActivitySpinner = [](bool shown) {
        auto& spinner = platform::Platform::Current().activityIndicator();
        shown ? spinner.Start() : spinner.Stop();
    };
    services.useSmallActivitySpinner = [] {
        platform::Platform::Current().activityIndicator().SetStyle(platform::ActivityIndicator::Style::Small);
    };
}
