#pragma once
// A virtual X server (Xvfb) for tests and benchmarks that draw with OpenGL where no display
// exists. Header-only; not part of the library.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

/// With $DISPLAY set it does nothing. Otherwise it starts Xvfb on the first free display
/// number from 90 (1280×720, 24-bit) and sets $DISPLAY; the server stops with this object.
/// When Xvfb cannot start, $DISPLAY stays unset and opening a window fails cleanly.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) return;
        for (int n = 90; n < 130; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            const std::string display = ":" + std::to_string(n);
            pid_ = fork();
            if (pid_ == 0) {
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid_ < 0) return;
            for (int i = 0; i < 100; ++i) {  // up to 5 s for the socket
                if (std::filesystem::exists(socket)) {
                    setenv("DISPLAY", display.c_str(), 1);
                    return;
                }
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // it died: number taken, or no Xvfb
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            Stop();
        }
    }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// One per process, made on first use.
    static VirtualDisplay& Shared() {
        static VirtualDisplay d;
        return d;
    }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
};

} // namespace engine::testing
