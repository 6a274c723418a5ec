/*
 * Points the process-wide missions environment at the fields of a MissionsTestWorld, so the engine
 * under test takes its definitions, clock, texts and progress files from the test. The installed
 * functions hold a pointer to the world and read its fields at each call, so a changed clock or
 * translation shows at the next one. A test builds the world, may switch to real files, then calls
 * Start; the destructor puts the defaults back.
 */
#include "services/MissionsTestSupport.h"

#include <fstream>
#include <unistd.h>
#include <sstream>

#include "core/Persist.h"
#include "services/GameServicesUser.h"
#include "services/MissionsCalendar.h"

namespace {

using Outcome = MissionsEnvironment::LoadOutcome;

Outcome LoadOne(MissionsTestWorld& world, const std::filesystem::path& path,
                const MissionsEnvironment::LoadHandler& handler)
{
    // Checked before the map, so a path listed here fails as an I/O error even when `files` also
    // holds bytes for it.
    if (world.unreadable.contains(path)) {
        return Outcome::Unreadable;
    }
    const auto it = world.files.find(path);
    if (it == world.files.end()) {
        return Outcome::Missing;
    }
    std::istringstream in(it->second);
    return handler(in) ? Outcome::Loaded : Outcome::Rejected;
}

} // namespace

MissionsTestWorld::MissionsTestWorld()
{
    GameServices::Shutdown();
    now = MissionsCalendar::FromUtc(2026, 3, 2, 12);
    auto& env = MissionsEnvironment::Get();
    env = MissionsEnvironment::Defaults();
    env.dataFolder = folder;
    env.loadText = [this](const std::string& path) -> std::optional<std::string> {
        if (path == "ResourceRoot") {
            return std::string("Zorbi\n");
        }
        if (path == "Zorbi/missions") {
            return definitions;
        }
        return std::nullopt;
    };
    env.utcNow = [this] { return now; };
    env.language = [this] { return language; };
    env.translate = [this](const std::string& key) {
        const auto it = translations.find(key);
        return it == translations.end() ? std::string() : it->second;
    };
    env.loadOrBackup = [this](const auto& finalPath, const auto& tempPath, const auto& backupPath,
                              const auto& handler) {
        bool sawUnreadable = false, sawRejected = false;
        MissionsEnvironment::ProtectedLoad load;
        // Tries the three in order and stops at the first one the handler accepts, so `backupFile`
        // keeps its initial value when an earlier file loads.
        for (const auto& path : {finalPath, tempPath, backupPath}) {
            const Outcome outcome = LoadOne(*this, path, handler);
            if (path == finalPath) {
                load.finalFile = outcome;
            } else if (path == backupPath) {
                load.backupFile = outcome;
            }
            if (outcome == Outcome::Loaded) {
                if (path == tempPath) {
                    // The old final bytes move to the backup before the temporary ones overwrite
                    // them. `finalFile` was recorded above and still tells what the final file
                    // gave before this promotion.
                    if (files.contains(finalPath)) {
                        files[backupPath] = files[finalPath];
                    }
                    files[finalPath] = files[tempPath];
                    files.erase(tempPath);
                }
                load.outcome = Outcome::Loaded;
                return load;
            }
            sawUnreadable |= outcome == Outcome::Unreadable;
            sawRejected |= outcome == Outcome::Rejected;
        }
        // The gravest failure wins, whatever the order of the files: Missing, Rejected, Unreadable
        // gives Unreadable. Missing comes out only when all three are missing.
        load.outcome = sawUnreadable ? Outcome::Unreadable : sawRejected ? Outcome::Rejected : Outcome::Missing;
        return load;
    };
    env.saveWithBackup = [this](const auto& finalPath, const auto& tempPath, const auto& backupPath,
                                const auto& handler) {
        std::ostringstream out;
        handler(out);
        ++saves;
        // Rotation comes before the write: saving B over A leaves B as the final file and A as the
        // backup. A first save makes no backup.
        if (files.contains(finalPath)) {
            files[backupPath] = files[finalPath];
        }
        files[finalPath] = out.str();
        files.erase(tempPath);
        return true;
    };
    env.copyFile = [this](const auto& from, const auto& to) {
        const auto it = files.find(from);
        if (it == files.end()) {
            return false;
        }
        files[to] = it->second;
        return true;
    };
}

MissionsTestWorld::~MissionsTestWorld()
{
    // The engine goes down first, while the functions that point into this world are still valid.
    // With real files, pending saves are awaited before the folder is removed, so that no late
    // write lands in it.
    GameServices::Shutdown();
    MissionsEnvironment::Get() = MissionsEnvironment::Defaults();
    if (realFiles) {
        static_cast<void>(Persist::WaitForPendingSaves());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void MissionsTestWorld::UseRealFiles()
{
    static int counter = 0;
    // The process id keeps parallel test processes apart and the counter keeps worlds within one
    // process apart.
    folder = std::filesystem::temp_directory_path() /
             ("zs-missions-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(folder);
    realFiles = true;
    const auto real = MissionsEnvironment::Defaults();
    auto& env = MissionsEnvironment::Get();
    env.dataFolder = folder;
    env.loadOrBackup = real.loadOrBackup;
    // Wrapped so that `saves` counts in this mode too; a call counts even when nothing was queued.
    env.saveWithBackup = [this, save = real.saveWithBackup](const auto& f, const auto& t, const auto& b, const auto& h) {
        ++saves;
        return save(f, t, b, h);
    };
    env.copyFile = real.copyFile;
}

bool MissionsTestWorld::Start(const std::string& text)
{
    definitions = text;
    return GameServices::Initialize("zorbi");
}

// In-memory names come in path order, names from disk in whatever order the directory gives, so
// compare those without relying on order.
std::vector<std::string> MissionsTestWorld::KeptAside() const
{
    std::vector<std::string> names;
    if (realFiles) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".unreadable") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    for (const auto& [path, bytes] : files) {
        if (path.extension() == ".unreadable") {
            names.push_back(path.filename().string());
        }
    }
    return names;
}

std::string ReadServicesFixture(const std::string& name)
{
    // A file that cannot be opened gives empty text rather than an error.
    std::ifstream in(std::filesystem::path(ZS_FIXTURES_DIR) / "services" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string SavedUserBytes()
{
    std::ostringstream out;
    ProgressWriter writer(out);
    GameServices::user()->Save(writer);
    return out.str();
}

MissionsEventLog::MissionsEventLog()
{
    // The handlers capture `this`, so the log must stay alive and in place while the events can be
    // raised. One shared list keeps the order across the kinds.
    GameServices::onMissionComplete.Add([this](const std::string& id, const std::string&, const std::string&,
                                               const std::string&) { entries.push_back("mission " + id); });
    GameServices::onRankUp.Add([this](const std::string& id, const std::string&, const std::string&,
                                      const std::string&) { entries.push_back("rank " + id); });
    GameServices::OnGrantDigitalProductItem.Add([this](const std::string& id, int64_t qty) {
        entries.push_back("grant " + id + " " + std::to_string(qty));
    });
}
