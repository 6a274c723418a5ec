/*
 * Keeps files in a folder per version and clears out the folders of other versions. Cleaning runs
 * once, from the constructor; after that, reads and writes check the file name, build the path
 * from `GetPath` and pass the work to `Persist` or a file stream. Without a version the name check
 * refuses every file, so such a cache does nothing but delete its folder.
 */
#include "online/FileCache.h"

#include "core/Persist.h"
#include "online/DownloadCache.h"
#include "online/OnlineEnvironment.h"
#include "online/PrivateFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

// `cachePath_` is built from the member `name_`, not the moved-from parameter, so `name_` must
// stay declared before it.
FileCache::FileCache(std::string name, std::optional<std::string> version)
    : name_(std::move(name)), version_(std::move(version)), cachePath_(GetParentCacheDir() + "/" + name_)
{
    Clean();
}

std::string FileCache::GetParentCacheDir()
{
    return OnlineEnvironment::Get().cacheDir.string();
}

std::string FileCache::GetPath() const
{
    return cachePath_ + "/" + version_.value_or("");
}

bool FileCache::ValidFileName(const std::string& fileName) const
{
    // The cache's own name and version come from the program; a file name must stay inside.
    return version_ && DownloadCache::IsValidEntryName(name_) && DownloadCache::IsValidEntryName(*version_) &&
           DownloadCache::IsValidEntryName(fileName);
}

void FileCache::Clean()
{
    if (cleaned_) {
        return;
    }
    cleaned_ = true;
    std::error_code ec;
    // The name is checked before anything else because the removals below are recursive: a name
    // such as ".." must not reach them.
    if (!DownloadCache::IsValidEntryName(name_) || !fs::is_directory(cachePath_, ec)) {
        return;
    }
    if (!version_) {
        fs::remove_all(cachePath_, ec);
        return;
    }
    // Folders are collected first and removed after the walk, since deleting during it would
    // change the directory being read. With version "3", folders "2" and "4" go, while "3" and
    // loose files stay.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(cachePath_, ec), end; it != end; it.increment(ec)) {
        if (ec) {
            return;
        }
        if (it->is_directory(ec) && it->path().filename() != *version_) {
            stale.push_back(it->path());
        }
    }
    // A failed increment turns the iterator into the end one, so only `ec` tells a broken walk
    // from a finished one. After a broken walk nothing is deleted.
    if (ec) {
        return;
    }
    for (const auto& dir : stale) {
        fs::remove_all(dir, ec);
    }
}

std::unique_ptr<std::ofstream> FileCache::OpenWrite(const std::string& fileName, std::ios::openmode mode)
{
    if (!ValidFileName(fileName)) {
        return nullptr;
    }
    // The folder must exist first, as an output stream does not create directories.
    if (!PrivateFolder::Ensure(GetPath())) {
        return nullptr;
    }
    auto out = std::make_unique<std::ofstream>(GetPath() + "/" + fileName, mode | std::ios::out);
    if (!*out) {
        return nullptr;
    }
    return out;
}

void FileCache::Store(const std::string& fileName, const std::function<void(std::ostream&)>& handler)
{
    if (!ValidFileName(fileName)) {
        return;
    }
    if (!PrivateFolder::Ensure(GetPath())) {
        return;
    }
    (void)Persist::SaveDataToPath(GetPath() + "/" + fileName, handler, false);
}

std::optional<std::vector<std::uint8_t>> FileCache::LoadBytes(const std::string& fileName) const
{
    if (!ValidFileName(fileName)) {
        return std::nullopt;
    }
    return Persist::ReadAllBytes(GetPath() + "/" + fileName, false);
}

bool FileCache::Load(const std::string& fileName, const std::function<bool(std::istream&)>& handler) const
{
    if (!ValidFileName(fileName)) {
        return false;
    }
    return Persist::LoadDataFromPath(GetPath() + "/" + fileName, handler, false);
}
