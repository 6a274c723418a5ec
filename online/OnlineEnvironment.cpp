#include "online/OnlineEnvironment.h"

#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

OnlineEnvironment& OnlineEnvironment::Get()
{
    static OnlineEnvironment env = [] {
        OnlineEnvironment e;
        std::error_code ec;
        auto tmp = std::filesystem::temp_directory_path(ec);
        if (ec) {
            tmp = ".";
        }
        e.filesDir = tmp / "zorbi-files";
        e.cacheDir = tmp / "zorbi-cache";
        return e;
    }();
    return env;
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
