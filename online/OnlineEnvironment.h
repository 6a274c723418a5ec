#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

/// What the online services take from the platform and the application object,
/// gathered behind one narrow seam that `ConnectToPlatform` fills at start-up.
///
/// Every value is set on the main thread at start-up (tests set their own).
struct OnlineEnvironment {
    std::string resourceRoot = "Zorbi"; ///< the game's resource folder under it
    std::filesystem::path filesDir;     ///< the app's private files folder
    std::filesystem::path cacheDir;     ///< the app's cache folder
    std::string systemLanguage = "English"; ///< the phone's language as the engine names it
    std::string productName = "Zorbi Skater";
    std::string appVersion = "1.0";
    std::string platformName = "Android";
    std::string deviceId;
    std::string countryCode;
    /// The current UTC time; tests move it.
    std::function<std::chrono::sys_seconds()> utcNow;

    [[nodiscard]] std::chrono::sys_seconds UtcNow() const
    {
        return utcNow ? utcNow() : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    }

    /// The process-wide environment; the folders default to the activity's: "files" in the
    /// data folder and "app" in the cache folder (`--data-dir` moves both).
    static OnlineEnvironment& Get();

    /// Fills the environment from the phone at start-up: the activity's files and cache folders
    /// (made private to the user), the system language by the engine's name, the device id, the
    /// locale's country and the app's version. Without a platform only the language and the
    /// device id are taken.
    static void ConnectToPlatform();

    /// Text of the engine's text resource `name` (a path under the content root without
    /// extension); none when it is missing or cannot be read.
    [[nodiscard]] std::optional<std::string> LoadTextResource(const std::string& name) const;
};
