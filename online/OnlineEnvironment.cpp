#include "online/OnlineEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

OnlineEnvironment& OnlineEnvironment::Get()
{
    static OnlineEnvironment env = [] {
        OnlineEnvironment e;
        const char* content = std::getenv("ZS_CONTENT_DIR");
        e.contentRoot = content != nullptr ? std::filesystem::path(content) : std::filesystem::path("content");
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
    for (const char* ext : {".txt", ".json"}) {
        std::ifstream in(contentRoot / (name + ext), std::ios::binary);
        if (in) {
            std::ostringstream out;
            out << in.rdbuf();
            return out.str();
        }
    }
    return std::nullopt;
}
