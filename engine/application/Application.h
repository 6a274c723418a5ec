#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The application as the game sees it: where it may keep files, what the system says about
/// the device, and the few settings the game changes (frame rate, screen sleep).
/// Main thread only, except the folder reads, which are safe once set.
class Application {
public:
    /// Chooses the folders for the game named `gameName`: `dataDir` when not empty (the
    /// `--data-dir` option; data in it, cache in its "cache" sub-folder), otherwise
    /// $XDG_DATA_HOME/<game> and $XDG_CACHE_HOME/<game>, where an unset, empty or relative XDG
    /// value falls back to ~/.local/share and ~/.cache. Creates both folders.
    static void ConfigureFolders(const std::string& gameName, const std::filesystem::path& dataDir = {});

    /// The folder of files that persist between runs (saves, preferences).
    [[nodiscard]] static const std::filesystem::path& persistentDataPath();
    /// The folder of files the game can lose without harm (downloads, baked meshes).
    [[nodiscard]] static const std::filesystem::path& temporaryCachePath();

    /// The frame rate the game asks for; -1 means as fast as the platform shows frames.
    [[nodiscard]] static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Seconds of inactivity before the screen may sleep; `kNeverSleep` or `kSystemSetting`.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    [[nodiscard]] static int sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

    /// The system's language as a lower-case ISO 639-1 code ("en", "de", "pt"), from the locale
    /// variables (LC_ALL, LC_MESSAGES, LANG); "en" when they say nothing usable.
    [[nodiscard]] static std::string systemLanguage();
    /// The system's language by its English name, as the game's language tables are keyed:
    /// "German", "Portuguese", "ChineseSimplified" (zh_CN, zh_SG), "ChineseTraditional" (zh_TW,
    /// zh_HK, zh_MO), "Chinese" (no region), "Norwegian" (no, nb, nn); "English" for the C and
    /// POSIX locales and when nothing is set; "Unknown" for a language without a name here.
    [[nodiscard]] static std::string systemLanguageName();
    /// The system's country as an upper-case ISO 3166 code ("US"), or empty when unknown.
    [[nodiscard]] static std::string systemCountry();

    /// A stable identifier of this installation: made once at random and kept in the data
    /// folder, so it survives restarts but not a wiped data folder.
    [[nodiscard]] static const std::string& deviceUniqueIdentifier();

private:
    static inline int targetFrameRate_ = -1;
    static inline int sleepTimeout_ = kSystemSetting;
};

} // namespace engine
