#include "services/MissionsEnvironment.h"

#include "services/MissionsCalendar.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::filesystem::path ContentFolder()
{
    const char* fromEnvironment = std::getenv("ZS_CONTENT_DIR");
    return fromEnvironment && *fromEnvironment ? std::filesystem::path(fromEnvironment) : "content";
}

std::optional<std::string> ReadResource(const std::string& path)
{
    for (const char* extension : {".json", ".txt"}) {
        std::ifstream in(ContentFolder() / (path + extension), std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    }
    return std::nullopt;
}

} // namespace

MissionsEnvironment MissionsEnvironment::Defaults()
{
    MissionsEnvironment env;
    env.loadText = ReadResource;
    env.utcNow = [] { return MissionsCalendar::SystemNow(); };
    env.translate = [](const std::string&) { return std::string(); };
    env.language = [] { return std::string("en"); };
    env.loadFile = [](const auto&, const auto&) { return LoadOutcome::Missing; };
    env.loadOrBackup = [](const auto&, const auto&, const auto&, const auto&) { return LoadOutcome::Missing; };
    env.saveWithBackup = [](const auto&, const auto&, const auto&, const auto&) { return false; };
    env.copyFile = [](const auto&, const auto&) { return false; };
    return env;
}

MissionsEnvironment& MissionsEnvironment::Get()
{
    static MissionsEnvironment env = Defaults();
    return env;
}

int64_t MissionsEnvironment::Now() const
{
    return utcNow ? utcNow() : MissionsCalendar::SystemNow();
}
