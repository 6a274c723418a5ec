#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

/// Thrown by `BriskoCompression::Decompress` for data that is not one well-formed
/// frame of an acceptable size.
class CompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One-shot Zstandard compression of replay bodies.
class BriskoCompression {
public:
    static constexpr int COMPRESSION_LEVEL = 20;
    /// Largest content a frame may declare (16 MiB, far above the ~8 MB of the longest
    /// replay the file can count); a larger declaration is refused before anything is
    /// allocated.
    static constexpr std::size_t MAX_DECOMPRESSED_SIZE = std::size_t{16} << 20;
    /// Largest back-reference window accepted when decompressing (2^24 = 16 MiB,
    /// enough for any frame within the size cap).
    static constexpr int MAX_WINDOW_LOG = 24;

    /// One frame of `in` at level 20, with its content size in the frame header;
    /// nothing when the library fails.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> in);

    /// The content of exactly one frame. Throws `CompressionError` when the data holds
    /// anything but one frame, does not declare its content size, declares more than
    /// `maxSize` (checked before allocating), or fails to decompress to that size.
    [[nodiscard]] static std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> in,
                                                              std::size_t maxSize = MAX_DECOMPRESSED_SIZE);
};
