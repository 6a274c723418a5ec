/*
 * Keeps one process-wide record of folders, language, device id, country and app version, and
 * reads text resources for its callers. The record starts with folders derived from the
 * application paths, and ConnectToPlatform replaces them with the activity's when a platform
 * exists. Code that takes its values from the record only once, as the translation table does, has
 * to run after ConnectToPlatform.
 */
#include "online/OnlineEnvironment.h"

#include "engine/application/Application.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "online/PrivateFolder.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace {

// Two bridge calls in a row: `method` gives a file object, and its getAbsolutePath gives the path
// as text. An exception from either passes to the caller.
std::filesystem::path ActivityFolder(const platform::ObjectRef& activity, const char* method)
{
    using platform::Bridge;
    return platform::ToString(Bridge::Call(platform::ToObject(Bridge::Call(activity, method)), "getAbsolutePath"));
}

}  // namespace

OnlineEnvironment& OnlineEnvironment::Get()
{
    static OnlineEnvironment env = [] {
        OnlineEnvironment e;
        e.filesDir = engine::Application::persistentDataPath() / "files";
        e.cacheDir = engine::Application::temporaryCachePath() / "app";
        return e;
    }();
    return env;
}

void OnlineEnvironment::ConnectToPlatform()
{
    auto& env = Get();
    env.systemLanguage = engine::Application::systemLanguageName();
    env.deviceId = engine::Application::deviceUniqueIdentifier();
    // From here on everything needs the bridge; without it the folders keep their defaults and are
    // not created here.
    if (!platform::Platform::Exists()) {
        return;
    }
    using platform::Bridge;
    // The steps run in order and each result is stored at once, so a throw at the locale keeps
    // both activity folders and leaves only the country as it was.
    try {
        const auto activity = platform::ToObject(Bridge::GetStatic(platform::Platform::kPlayerClass, "currentActivity"));
        env.filesDir = ActivityFolder(activity, "getFilesDir");
        env.cacheDir = ActivityFolder(activity, "getCacheDir");
        const auto locale = platform::ToObject(Bridge::CallStatic("java.util.Locale", "getDefault", {}));
        env.countryCode = platform::ToString(Bridge::Call(locale, "getCountry"));
    } catch (const std::exception&) {
        // A bridge that cannot answer leaves the defaults, which are the same folders.
    }
    env.appVersion = platform::Platform::Current().options().versionName;
    (void)PrivateFolder::Ensure(env.filesDir);
    (void)PrivateFolder::Ensure(env.cacheDir);
}

std::optional<std::string> OnlineEnvironment::LoadTextResource(const std::string& name) const
{
    try {
        if (auto asset = engine::Resources::Load<engine::TextAsset>(name)) {
            return asset->text();
        }
    } catch (const std::exception&) {
        // An unreadable resource counts as a missing one.
    }
    return std::nullopt;
}
