/*
 * Checks the compressor by round trips at several sizes and by feeding the decompressor frames it
 * has to refuse. Sample supplies repeatable input, while zstd's own API reads the frame header
 * independently and builds a frame with no declared size. A refusal counts only if it arrives as a
 * CompressionError whose text names the expected reason.
 */
#include "replay/BriskoCompression.h"

#include <gtest/gtest.h>

#include <zstd.h>


namespace {

// The bytes depend on the index alone, so separate calls with one size give equal data. For i =
// 40, 280 ^ 1 = 281, which is kept as 25.
std::vector<std::uint8_t> Sample(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
    return bytes;
}

TEST(BriskoCompression, RoundTripsOneFrameWithItsSize)
{
    // Size 0 checks that empty input still gives a real frame and not an empty optional.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
        const auto in = Sample(size);
        const auto frame = BriskoCompression::Compress(in);
        ASSERT_TRUE(frame);
        // zstd reports an unknown size or a bad header as huge values, so equality rules those out
        // too.
        EXPECT_EQ(ZSTD_getFrameContentSize(frame->data(), frame->size()), size);
        EXPECT_EQ(BriskoCompression::Decompress(*frame), in) << size;
    }
}

TEST(BriskoCompression, RefusesFramesItShouldNotTrust)
{
    const auto good = *BriskoCompression::Compress(Sample(5000));

    auto trailing = good;
    trailing.push_back(0);

    // ZSTD_compressBound is the worst-case size, so the output fits; the buffer is then cut to the
    // bytes really written.
    std::vector<std::uint8_t> unsized(ZSTD_compressBound(5000));
    {
        const auto in = Sample(5000);
        ZSTD_CCtx* cctx = ZSTD_createCCtx();
        // With this flag off, zstd leaves the content size out of the frame header.
        ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 0);
        unsized.resize(ZSTD_compress2(cctx, unsized.data(), unsized.size(), in.data(), in.size()));
        ZSTD_freeCCtx(cctx);
    }

    // Without a checksum not every flipped byte shows; the file's authentication code
    // catches those. A frame cut short always shows.
    auto cut = good;
    cut.pop_back();

    const std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5, 6, 7, 8};

    struct Case { const char* name; const std::vector<std::uint8_t>* data; std::size_t cap; const char* text; };
    // The cap of 4999 is one byte below the real size; the other cases get 1 MiB, so the cap can't
    // be what refuses them.
    for (const Case& c : {Case{"over the cap", &good, 4999, "declares 5000 bytes, more than the 4999 allowed"},
                          Case{"data after the frame", &trailing, 1 << 20, "data after its compressed frame"},
                          Case{"no declared size", &unsized, 1 << 20, "does not declare its size"},
                          Case{"cut short", &cut, 1 << 20, "replay body"},
                          Case{"not a frame", &garbage, 1 << 20, "not a compressed frame"}}) {
        try {
            (void)BriskoCompression::Decompress(*c.data, c.cap);
            // ADD_FAILURE does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const CompressionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

} // namespace
