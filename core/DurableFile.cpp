#include "core/DurableFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    [[nodiscard]] bool Close() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

bool SyncFolderOf(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.get() < 0) {
        return false;
    }
    return ::fsync(descriptor.get()) == 0 && descriptor.Close();
}

} // namespace

DurableFile::ReadStatus DurableFile::ReadAll(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (descriptor.get() < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(descriptor.get(), chunk, sizeof chunk);
        if (got == 0) {
            return ReadStatus::Read;
        }
        if (got < 0) {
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
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > INT32_MAX || offset < 0 || length < 0) {
        return false;
    }
    const int64_t available = static_cast<int64_t>(info.st_size) - offset;
    if (available < 0) {
        return false;
    }
    const int64_t wanted = length == 0 || available < length ? available : length;
    bytes.resize(static_cast<size_t>(wanted));
    size_t done = 0;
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
    if (durable && ::fsync(descriptor.get()) != 0) {
        return false;
    }
    return descriptor.Close();
}

bool DurableFile::Promote(const std::filesystem::path& temp, const std::filesystem::path& final,
                          const std::filesystem::path& backup) {
    if (::access(final.c_str(), F_OK) == 0 && std::rename(final.c_str(), backup.c_str()) != 0) {
        return false;
    }
    if (std::rename(temp.c_str(), final.c_str()) != 0) {
        return false;
    }
    return SyncFolderOf(final);
}
