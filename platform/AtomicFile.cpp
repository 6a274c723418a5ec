/*
 * Writes a whole file through a temporary sibling and a rename, and can move a damaged file out of
 * the way. Each step runs only if the ones before it succeeded.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

bool WriteFileAtomically(const fs::path& file, const std::string& text, int mode) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const fs::path temporary = fs::path(file) += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The mode given to open is narrowed by the umask and ignored for a leftover temporary file,
    // so it is set explicitly.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        // write may take fewer bytes than asked, so the loop continues from where it stopped.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        fs::rename(temporary, file, error);
        ok = !error;
    }
    if (!ok) {
        fs::remove(temporary, error);
        return false;
    }
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

void SetAsideCorrupt(const fs::path& file) {
    std::error_code error;
    fs::rename(file, fs::path(file) += ".corrupt", error);
}

}  // namespace platform
