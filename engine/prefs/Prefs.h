#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Stored preferences: small values by key that survive restarts. Kept in memory and written
/// as one JSON file in the data folder by `Save` (and when the application quits). A torn or
/// corrupt file loads as empty. Main thread only.
class Prefs {
public:
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes the preferences atomically (temporary file, flush, rename). False on failure;
    /// the previous file is then untouched.
    [[nodiscard]] static bool Save();
    /// Forgets what is in memory and reads the file again (a fresh start of the app).
    static void Reload();

    /// The file: "prefs.json" in `Application::persistentDataPath()`.
    [[nodiscard]] static std::filesystem::path FilePath();
};

} // namespace engine
