#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// A folder in the app's cache directory for files the game computes itself, sorted
/// by format version: the files of the current version live in "<name>/<version>/",
/// and every other version's subfolder is deleted when the cache is set up. Never
/// encrypted; nothing here reports an error.
class FileCache {
public:
    /// Sets up the cache and cleans it. A `version` of none empties the whole cache folder.
    FileCache(std::string name, std::optional<std::string> version);

    /// The app's cache directory.
    [[nodiscard]] static std::string GetParentCacheDir();
    /// `cachePath` + "/" + `version`.
    [[nodiscard]] std::string GetPath() const;
    [[nodiscard]] const std::string& cachePath() const { return cachePath_; }

    /// Opens the file for writing (creating the version folder first); none on failure.
    [[nodiscard]] std::unique_ptr<std::ofstream> OpenWrite(const std::string& fileName,
                                                           std::ios::openmode mode = std::ios::binary);
    /// Writes the file through `handler`; failures are ignored.
    void Store(const std::string& fileName, const std::function<void(std::ostream&)>& handler);
    /// Reads the file through `handler`; false when missing, unreadable or the handler says so.
    [[nodiscard]] bool Load(const std::string& fileName, const std::function<bool(std::istream&)>& handler) const;
    /// The whole file in one read; none when missing or unreadable.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& fileName) const;

private:
    void Clean();
    [[nodiscard]] bool ValidFileName(const std::string& fileName) const;

    std::string name_;
    std::optional<std::string> version_;
    std::string cachePath_;
    bool cleaned_ = false;
};
