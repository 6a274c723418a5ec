/*
 * Checks ReadRange against a real ten-byte file in a temporary folder, from a table of offsets and
 * lengths.
 */
#include "core/DurableFile.h"

#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(DurableFile, ByteRangesAreCutAtTheEndOfTheFile) {
    // The random suffix keeps parallel runs out of each other's folder.
    const auto folder = fs::temp_directory_path() / ("durable-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const auto path = folder / "f";
    std::ofstream(path, std::ios::binary) << "0123456789";
    struct Case {
        int32_t offset, length;
        std::optional<std::string> bytes;
    };
    // An absent value means the call must fail. Offset 10 is the boundary: it equals the file size
    // and gives an empty success, while 11 fails.
    const std::vector<Case> cases = {
        {0, 4, "0123"},        {3, 4, "3456"},   {0, 0, "0123456789"}, {6, 0, "6789"},
        {8, 10, "89"},         {10, 0, ""},      {10, 3, ""},          {11, 1, std::nullopt},
        {-1, 2, std::nullopt}, {2, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        const bool read = DurableFile::ReadRange(path, c.offset, c.length, bytes);
        EXPECT_EQ(read, c.bytes.has_value()) << c.offset << "+" << c.length;
        if (c.bytes) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), *c.bytes) << c.offset << "+" << c.length;
        }
    }
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(DurableFile::ReadRange(folder / "missing", 0, 0, bytes));
    // A folder opens like a file, so this covers the regular-file test and not a failed open.
    EXPECT_FALSE(DurableFile::ReadRange(folder, 0, 0, bytes));
    fs::remove_all(folder);
}

} // namespace
