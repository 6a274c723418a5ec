#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Value.h"

namespace android::content::pm {
class PackageManager;
}

namespace android::content {

/// Mirror of the platform's "android.content.Context": the activity-level calls the game makes.
/// Every call goes through the object bridge by name; a platform failure surfaces as a
/// `platform::BridgeException` after the temporary references were released.
class Context {
public:
    explicit Context(platform::ObjectRef jo);
    virtual ~Context();

    /// The platform object this mirror holds.
    platform::ObjectRef jo;

    /// Runs `action` later on the platform's UI thread; returns at once.
    void runOnUiThread(std::function<void()> action);
    /// The launch intent (a platform object).
    [[nodiscard]] platform::ObjectRef getIntent();
    /// Starts the platform's home screen (MAIN + HOME); the app keeps running.
    void exitToHome();
    void startActivity(const platform::ObjectRef& intent);
    [[nodiscard]] std::string getPackageName();
    /// The package-manager mirror, asked of the platform once and kept.
    [[nodiscard]] pm::PackageManager& getPackageManager();
    /// Absolute folder paths. `getExternalCacheDir` fails when there is no external cache.
    [[nodiscard]] std::string getFilesDir();
    [[nodiscard]] std::string getCacheDir();
    [[nodiscard]] std::string getExternalCacheDir();

    /// Created on the first `getPackageManager`.
    std::unique_ptr<pm::PackageManager> packageManager;

private:
    [[nodiscard]] std::string FolderPath(const char* method);
};

}  // namespace android::content
