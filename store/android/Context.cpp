/*
 * Passes the game's activity-level requests to the platform object in `jo` by method name and
 * converts the answers to C++ types. Folder getters share one helper, and the package-manager
 * mirror is kept after its first use.
 */
#include "store/android/Context.h"

#include "platform/Bridge.h"
#include "store/android/PackageManager.h"

namespace android::content {

using platform::Bridge;

Context::Context(platform::ObjectRef jo) : jo(std::move(jo)) {}
// Defined here because the header only forward-declares `PackageManager`, and the `unique_ptr`
// member needs the complete type to delete it.
Context::~Context() = default;

void Context::runOnUiThread(std::function<void()> action) {
    Bridge::Call(jo, "runOnUiThread", {Bridge::NewRunnable(std::move(action))});
}

platform::ObjectRef Context::getIntent() { return platform::ToObject(Bridge::Call(jo, "getIntent")); }

void Context::exitToHome() {
    platform::ObjectRef intent = Bridge::New("android.content.Intent", {std::string("android.intent.action.MAIN")});
    Bridge::Call(intent, "addCategory", {std::string("android.intent.category.HOME")});
    startActivity(intent);  // the intent reference goes back when it leaves scope, also on a throw
}

void Context::startActivity(const platform::ObjectRef& intent) { Bridge::Call(jo, "startActivity", {intent}); }

std::string Context::getPackageName() { return platform::ToString(Bridge::Call(jo, "getPackageName")); }

pm::PackageManager& Context::getPackageManager() {
    // The returned reference points into this context's own member, so it must not outlive the
    // context.
    if (!packageManager)
        packageManager = std::make_unique<pm::PackageManager>(platform::ToObject(Bridge::Call(jo, "getPackageManager")));
    return *packageManager;
}

std::string Context::FolderPath(const char* method) {
    // Takes two steps, since the platform answers with a file object, not a text. For
    // `getExternalCacheDir` that object can be null, which leaves no path to ask for.
    platform::ObjectRef file = platform::ToObject(Bridge::Call(jo, method));
    return platform::ToString(Bridge::Call(file, "getAbsolutePath"));
}

std::string Context::getFilesDir() { return FolderPath("getFilesDir"); }
std::string Context::getCacheDir() { return FolderPath("getCacheDir"); }
std::string Context::getExternalCacheDir() { return FolderPath("getExternalCacheDir"); }

}  // namespace android::content
