#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// One game per data folder, as a phone runs one activity: the first process listens on a
/// local socket named after its data folder and the user; a later launch (the desktop's scheme
/// handler starting `zorbi-skater <link>` while the game runs) hands its link to the running game
/// and ends, instead of playing a second copy on the same save.
///
/// The socket lives in the abstract namespace (no file to leave behind); the running game takes
/// a hand-over only from a process of the same user (checked by the socket's peer credentials),
/// and at most `kMaxMessage` bytes of it, up to the first newline. What arrives is still an
/// untrusted link: it goes to the deep-link reader like any launch link. Main thread only.
class SingleInstance {
public:
    /// Longest hand-over read, bytes (a link of the game is at most 2048).
    static constexpr std::size_t kMaxMessage = 4096;

    /// Tries to become the game of `dataFolder`.
    explicit SingleInstance(const std::filesystem::path& dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// This process listens: no other game runs on this data folder. False also when the socket
    /// could not be made for another reason (then the game runs alone, as before).
    [[nodiscard]] bool primary() const { return listenFd_ >= 0; }
    /// Another game runs on this data folder.
    [[nodiscard]] bool otherRunning() const { return otherRunning_; }

    /// From a later launch: sends `link` ("" for none: the running game is only told) to the
    /// running game; true when it was delivered.
    [[nodiscard]] bool HandOver(const std::string& link) const;
    /// The running game, once a frame: the hand-overs completed since the last call, oldest
    /// first. Never blocks; a sender that stalls is dropped after a second.
    [[nodiscard]] std::vector<std::string> Poll();

private:
    struct Pending {
        int fd;
        std::string text;
        std::chrono::steady_clock::time_point since;
    };
    std::string address_;  // the abstract name, leading NUL included
    int listenFd_ = -1;
    bool otherRunning_ = false;
    std::vector<Pending> pending_;
};

}  // namespace platform
