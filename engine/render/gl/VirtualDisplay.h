#pragma once
// A virtual X server (Xvfb) for tests and benchmarks that draw with OpenGL where no display
// exists. Header-only; not part of the library.
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

/// With $DISPLAY set it does nothing. Otherwise it starts Xvfb (1280×720, 24-bit), which picks
/// a free display number itself and reports it on a pipe (so parallel test processes never
/// share a server), and sets $DISPLAY; the server stops with this object. When Xvfb cannot
/// start, $DISPLAY stays unset and opening a window fails cleanly.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // The server must never outlive this process nor hold its output open: a test
            // runner waits for every holder of a test's output to let go.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() == 1) _exit(127);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
                if (null > STDERR_FILENO) close(null);
            }
            for (int other = STDERR_FILENO + 1; other < 1024; ++other)
                if (other != fds[1]) close(other);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // The server reports its display number (one line of digits) or exits, which closes the
        // pipe. On a loaded machine it can take well over ten seconds; giving up early left
        // $DISPLAY unset, so the video layer fell back to other drivers and drew somewhere else.
        // The minute only guards against a server that hangs.
        while (poll(&p, 1, 60000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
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
