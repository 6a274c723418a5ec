#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Intent;

/// What the desktop does for the intents the game starts: a share is written to a share folder
/// and shown with the desktop's opener; a VIEW of an http or https address goes to the opener;
/// MAIN + HOME minimises the window. Every share and opened address is also recorded, so tests
/// (and a debug overlay) can see them. Thread-safe.
class Desktop {
public:
    /// Opens `target` (an address or a folder) on the desktop; false when it could not.
    using Opener = std::function<bool(const std::string& target)>;

    struct Share {
        std::string subject;
        std::string text;
        std::string imagePath;     ///< the shared file as the game named it, "" for text only
        std::string mimeType;      ///< "text/plain" or "image/jpeg"
        std::filesystem::path folder;  ///< where the share was written
    };

    /// `shareRoot`: the folder in which each share gets its own sub-folder.
    explicit Desktop(std::filesystem::path shareRoot);

    /// Replaces the opener (tests record instead of opening). The default is `SystemOpen`.
    void SetOpener(Opener opener);
    /// Called for MAIN + HOME; the render layer fills it with its window's minimise.
    void SetMinimiseHook(std::function<void()> hook);

    /// Starts `intent` (a chooser is unwrapped first). Raises ActivityNotFoundException for an
    /// intent the desktop has nothing for, including a VIEW of any address that is not http or
    /// https.
    void Start(const Intent& intent);

    [[nodiscard]] std::vector<Share> shares() const;
    [[nodiscard]] std::vector<std::string> opened() const;
    [[nodiscard]] int minimiseCount() const;

    /// The default opener: forks and execs xdg-open with `target` as one argument; false when
    /// there is no display (DISPLAY and WAYLAND_DISPLAY unset or empty), no opener is installed,
    /// or the fork fails.
    static bool SystemOpen(const std::string& target);
    /// True for an http or https address without spaces or control characters.
    [[nodiscard]] static bool IsWebAddress(const std::string& address);

private:
    void StartShare(const Intent& intent);
    void Open(const std::string& target);

    mutable std::mutex mutex_;
    std::filesystem::path shareRoot_;
    Opener opener_;
    std::function<void()> minimise_;
    std::vector<Share> shares_;
    std::vector<std::string> opened_;
    int minimiseCount_ = 0;
    int shareSerial_ = 0;
};

}  // namespace platform
