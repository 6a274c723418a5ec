/*
 * Supplies the missions engine with its outside functions: resource texts, clock, translation and
 * protected files. `Defaults` builds a fresh set of the real ones, while `Get` hands out one
 * shared set whose members can be replaced singly, as the tests do with `loadText`.
 */
#include "services/MissionsEnvironment.h"

#include "core/Ticks.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "online/Translation.h"

namespace {

std::optional<std::string> ReadResource(const std::string& path)
{
    try {
        if (const auto asset = engine::Resources::Load<engine::TextAsset>(path)) {
            return asset->text();
        }
    } catch (const std::exception&) {
        // A resource that cannot be read is as good as missing to the engine.
    }
    return std::nullopt;
}

} // namespace

MissionsEnvironment MissionsEnvironment::Defaults()
{
    MissionsEnvironment env;
    env.loadText = ReadResource;
    env.utcNow = Ticks::NowUtc;
    env.translate = [](const std::string& key) { return Translation::Get(key); };
    env.language = [] { return Translation::Language(); };
    env.loadOrBackup = [](const auto& finalPath, const auto& tempPath, const auto& backupPath, const auto& handler) {
        return Persist::LoadProtected(finalPath, tempPath, backupPath, handler, true);
    };
    env.saveWithBackup = [](const auto& finalPath, const auto& tempPath, const auto& backupPath, const auto& handler) {
        return Persist::SaveDataWithBackup(finalPath, tempPath, backupPath, handler, true);
    };
    env.copyFile = [](const auto& from, const auto& to) {
        const auto bytes = Persist::ReadAllBytes(from, false);
        // A failed read returns false before anything is written, so the target file is left
        // alone.
        return bytes && Persist::WriteAllBytes(to, *bytes, false);
    };
    return env;
}

MissionsEnvironment& MissionsEnvironment::Get()
{
    // Built on first use and kept for the life of the process, so a replaced hook stays until it
    // is set again.
    static MissionsEnvironment env = Defaults();
    return env;
}

// Falls back to the real clock when the hook is empty, as calling it would throw.
int64_t MissionsEnvironment::Now() const { return utcNow ? utcNow() : Ticks::NowUtc(); }
