/*
 * Turns a replay body into one Zstandard frame and back. Compress reports failure as an empty
 * result, whereas Decompress throws, and it checks the frame's extent and declared size before
 * allocating the output.
 */
#include "replay/BriskoCompression.h"

#include <memory>
#include <string>

#include <zstd.h>

std::optional<std::vector<std::uint8_t>> BriskoCompression::Compress(std::span<const std::uint8_t> in)
{
    // The bound is the worst case for this input size, so the output always fits; the vector is
    // cut to the real length afterwards.
    std::vector<std::uint8_t> out(ZSTD_compressBound(in.size()));
    const std::size_t written = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), COMPRESSION_LEVEL);
    if (ZSTD_isError(written))
        return std::nullopt;
    out.resize(written);
    return out;
}

std::vector<std::uint8_t> BriskoCompression::Decompress(std::span<const std::uint8_t> in, std::size_t maxSize)
{
    // Measures the first frame only, so comparing it with the input length exposes trailing bytes.
    const std::size_t frameSize = ZSTD_findFrameCompressedSize(in.data(), in.size());
    if (ZSTD_isError(frameSize))
        throw CompressionError(std::string("replay body is not a compressed frame: ") + ZSTD_getErrorName(frameSize));
    if (frameSize != in.size())
        throw CompressionError("replay body holds data after its compressed frame");

    const unsigned long long declared = ZSTD_getFrameContentSize(in.data(), in.size());
    if (declared == ZSTD_CONTENTSIZE_UNKNOWN || declared == ZSTD_CONTENTSIZE_ERROR)
        throw CompressionError("replay body does not declare its size");
    if (declared > maxSize)
        throw CompressionError("replay body declares " + std::to_string(declared) + " bytes, more than the " +
                               std::to_string(maxSize) + " allowed");

    // The smart pointer frees the context on every throw below. The window limit bounds the memory
    // a frame can demand, separately from its content size.
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context || ZSTD_isError(ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, MAX_WINDOW_LOG)))
        throw CompressionError("cannot set up decompression");

    std::vector<std::uint8_t> out(static_cast<std::size_t>(declared));
    const std::size_t got = ZSTD_decompressDCtx(context.get(), out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(got))
        throw CompressionError(std::string("replay body is corrupt: ") + ZSTD_getErrorName(got));
    // The output was sized from the declaration, so a shorter result would leave zero bytes at its
    // end.
    if (got != out.size())
        throw CompressionError("replay body is shorter than it declares");
    return out;
}
