#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The file operations the caches use, in the shape of the game's file layer:
/// whole-file writes and reads (through the file layer's encryption when asked),
/// byte-range reads of plain files, and asynchronous reads that answer on the main
/// thread. Nothing here throws.
namespace CacheFiles {

using Bytes = std::vector<std::uint8_t>;

/// Creates or truncates `path` and writes `bytes`; false on any failure.
[[nodiscard]] bool WriteAllBytes(const std::filesystem::path& path, const Bytes& bytes, bool encrypted);
/// The whole file; none when missing or unreadable.
[[nodiscard]] std::optional<Bytes> ReadAllBytes(const std::filesystem::path& path, bool encrypted);
/// Reads the whole file and answers on the main thread.
void ReadAllBytesAsync(const std::filesystem::path& path, std::function<void(std::optional<Bytes>)> callback,
                       bool encrypted);
/// `length` bytes from `offset` of a plain file (clipped to its end; 0 means all after
/// `offset`), answered on the main thread; none on any failure.
void ReadByteRangeAsync(const std::filesystem::path& path, std::int64_t offset, std::int64_t length,
                        std::function<void(std::optional<Bytes>)> callback);

}  // namespace CacheFiles
