/*
 * Wraps POSIX calls for reading, writing and swapping files, reporting failure by return value.
 * For a durable replacement, Write fills a temporary file and Promote then renames it into place
 * and syncs the folder. The steps of both report to the afterStep hook once they have run, whether
 * they succeeded or not.
 */
#include "core/DurableFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Stepped(const char* step) {
    if (DurableFile::afterStep != nullptr) {
        DurableFile::afterStep(step);
    }
}

// Owns one descriptor and closes it on every return path; copying is barred because two owners
// would close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    [[nodiscard]] int get() const { return fd; }
    // Gives the result of the close, which the destructor ignores. The field is cleared first so
    // that the destructor does not close the same number again.
    [[nodiscard]] bool Close() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

// A rename changes the folder, not the file, so the folder needs an fsync of its own. A bare file
// name has no parent path and stands for the current folder.
bool SyncFolderOf(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.get() < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor.get()) == 0 && descriptor.Close();
    Stepped("sync folder");
    return synced;
}

} // namespace

DurableFile::ReadStatus DurableFile::ReadAll(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (descriptor.get() < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so no file can exist there;
        // other errors leave the question open.
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(descriptor.get(), chunk, sizeof chunk);
        if (got == 0) {
            return ReadStatus::Read;
        }
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return ReadStatus::Unreadable;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool DurableFile::ReadRange(const std::filesystem::path& path, int32_t offset, int32_t length,
                            std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Only regular files pass: a folder can be opened for reading, but its size says nothing about
    // readable bytes.
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > INT32_MAX || offset < 0 || length < 0) {
        return false;
    }
    const int64_t available = static_cast<int64_t>(info.st_size) - offset;
    if (available < 0) {
        return false;
    }
    // In a 10-byte file, offset 8 and length 10 leave 2 available, so 2 are read. Offset 10 leaves
    // 0 and succeeds with no bytes, while offset 11 gives -1 and was refused above.
    const int64_t wanted = length == 0 || available < length ? available : length;
    bytes.resize(static_cast<size_t>(wanted));
    size_t done = 0;
    // One pread may return less than asked, so the loop continues from what has arrived.
    while (done < bytes.size()) {
        const ssize_t got = ::pread(descriptor.get(), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0) {
            break;  // the file shrank meanwhile: keep what arrived
        }
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// Truncation happens on opening, so a failure costs the previous contents. Mode 0600 gives a newly
// created file to its owner alone.
bool DurableFile::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes, bool durable) {
    FileDescriptor descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (descriptor.get() < 0) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(descriptor.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(put);
    }
    Stepped("write");
    if (durable) {
        // Must come before the close, as it needs the open descriptor.
        const bool synced = ::fsync(descriptor.get()) == 0;
        Stepped("fsync");
        if (!synced) {
            return false;
        }
    }
    const bool closed = descriptor.Close();
    Stepped("close");
    return closed;
}

bool DurableFile::Promote(const std::filesystem::path& temp, const std::filesystem::path& final,
                          const std::filesystem::path& backup) {
    // On a first save there is no final file and the backup step is skipped. Otherwise the old
    // record must move away first, or the second rename would overwrite it.
    if (::access(final.c_str(), F_OK) == 0 && !Rename(final, backup)) {
        return false;
    }
    // Only the folder of the final path is synced, so all three paths need to share it for both
    // renames to be covered.
    return Rename(temp, final) && SyncFolderOf(final);
}

bool DurableFile::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    const bool renamed = std::rename(from.c_str(), to.c_str()) == 0;
    Stepped("rename");
    return renamed;
}
