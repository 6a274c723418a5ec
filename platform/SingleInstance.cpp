/*
 * Makes one process the owner of a data folder by binding a local socket whose name is derived
 * from the user and the folder. The kernel lets one socket hold a name, so a failed bind tells a
 * later launch that a game is running. That launch connects and sends one line, and the owner
 * collects finished lines by polling without blocking.
 */
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// FNV-1a, so every build of the game names one data folder's socket alike.
std::uint64_t Hash(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    // Unsigned, so bytes above 127 are not sign-extended into the high bits, which would change
    // the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

sockaddr_un Address(const std::string& name, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    // An abstract name ends where the length says, not at a NUL. Passing the whole structure's
    // size would make the zero padding part of the name.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    return address;
}

// Uses the credentials the kernel recorded for the peer; if they cannot be read, the peer counts
// as a different user.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder) {
    std::error_code error;
    // Different spellings of one folder, such as a relative path or a symlink, must hash alike.
    // The weak form also accepts a folder that does not exist yet.
    const auto canonical = std::filesystem::weakly_canonical(dataFolder, error);
    const std::string folder = error ? dataFolder.string() : canonical.string();
    char name[80];
    std::snprintf(name, sizeof name, "zorbi-skater-%u-%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(Hash(folder)));
    address_ = std::string(1, '\0') + name;

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    socklen_t length = 0;
    const sockaddr_un address = Address(address_, length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
        listenFd_ = fd;
        return;
    }
    // Read before close, which may overwrite errno.
    otherRunning_ = errno == EADDRINUSE;
    close(fd);
}

SingleInstance::~SingleInstance() {
    for (const Pending& p : pending_) close(p.fd);
    if (listenFd_ >= 0) close(listenFd_);
}

bool SingleInstance::HandOver(const std::string& link) const {
    // The newline ends a message, so a link may not contain one. At most 4095 bytes pass, which
    // with the newline makes 4096.
    if (link.size() >= kMaxMessage || link.find('\n') != std::string::npos) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    socklen_t length = 0;
    const sockaddr_un address = Address(address_, length);
    bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    const std::string message = link + "\n";
    for (std::size_t done = 0; sent && done < message.size();) {
        // May take only part of the message, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error return instead of a process-ending SIGPIPE.
        const ssize_t n = send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n <= 0) sent = false;
        else done += static_cast<std::size_t>(n);
    }
    close(fd);
    return sent;
}

std::vector<std::string> SingleInstance::Poll() {
    std::vector<std::string> links;
    if (listenFd_ < 0) return links;
    const auto now = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (!SameUser(fd)) {
            close(fd);
            continue;
        }
        pending_.push_back({fd, {}, now});
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        char buffer[512];
        bool finished = false, keep = false;
        for (;;) {
            const ssize_t n = recv(it->fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                it->text.append(buffer, static_cast<std::size_t>(n));
                if (const auto end = it->text.find('\n'); end != std::string::npos) {
                    // Cuts off the newline and anything after it, so one connection yields one
                    // link.
                    it->text.resize(end);
                    finished = true;
                    break;
                }
                if (it->text.size() >= kMaxMessage) break;  // too long: dropped
                continue;
            }
            // Still open with nothing more yet: wait for the rest, for a while.
            keep = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && now - it->since < std::chrono::seconds(1);
            break;
        }
        if (finished) links.push_back(std::move(it->text));
        if (finished || !keep) {
            close(it->fd);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    return links;
}

}  // namespace platform
