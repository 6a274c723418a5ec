#include "online/CacheFiles.h"

#include <fstream>

// Plain files for now: the game's file layer (with its AES-CBC encryption and
// main-thread waiters) takes these calls over once it is part of the build, so
// `encrypted` is carried through but not yet applied.
namespace CacheFiles {

bool WriteAllBytes(const std::filesystem::path& path, const Bytes& bytes, bool /*encrypted*/)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::optional<Bytes> ReadAllBytes(const std::filesystem::path& path, bool /*encrypted*/)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

void ReadAllBytesAsync(const std::filesystem::path& path, std::function<void(std::optional<Bytes>)> callback,
                       bool encrypted)
{
    callback(ReadAllBytes(path, encrypted));
}

void ReadByteRangeAsync(const std::filesystem::path& path, std::int64_t offset, std::int64_t length,
                        std::function<void(std::optional<Bytes>)> callback)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || offset < 0 || length < 0) {
        return callback(std::nullopt);
    }
    const std::int64_t size = in.tellg();
    if (offset > size) {
        return callback(std::nullopt);
    }
    const std::int64_t available = size - offset;
    const std::int64_t n = length == 0 ? available : std::min(length, available);
    Bytes bytes(static_cast<std::size_t>(n));
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), n);
    if (!in) {
        return callback(std::nullopt);
    }
    callback(std::move(bytes));
}

}  // namespace CacheFiles
