/*
 * Tests a disk cache that keeps its files in a folder per version below the cache directory.
 * Creating a FileCache deletes the folders of other versions, and files are then written and read
 * in the folder of the current one.
 */
#include "online/FileCache.h"
#include "online/tests/OnlineTestSupport.h"

namespace {

namespace fs = std::filesystem;

class FileCacheTest : public OnlineTest {
protected:
    fs::path Folder() const { return OnlineEnvironment::Get().cacheDir / "Meshes"; }
    void Make(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
};

TEST_F(FileCacheTest, SetUpRemovesOtherVersionsOnly)
{
    Make(Folder() / "6a" / "Street.vfm");
    Make(Folder() / "7" / "Street.vfm");
    Make(Folder() / "7a" / "Street.vfm");
    Make(Folder() / "loose.txt");
    // Version names are compared whole, so "7" goes although "7a" starts with it. Files directly
    // in the cache folder stay.
    FileCache cache("Meshes", "7a");
    EXPECT_FALSE(fs::exists(Folder() / "6a"));
    EXPECT_FALSE(fs::exists(Folder() / "7"));
    EXPECT_TRUE(fs::exists(Folder() / "7a" / "Street.vfm"));
    EXPECT_TRUE(fs::exists(Folder() / "loose.txt"));

    Make(Folder() / "6a" / "Street.vfm");
    FileCache second("Meshes", "7a");  // each object cleans once
    EXPECT_FALSE(fs::exists(Folder() / "6a"));

    // Without a version the whole folder is removed, with the 7a entry and the loose file.
    FileCache none("Meshes", std::nullopt);
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(FileCacheTest, StoresAndLoadsInTheVersionFolder)
{
    FileCache cache("Meshes", "3");
    auto out = cache.OpenWrite("Beach.vfm");
    ASSERT_TRUE(out);
    *out << "mesh";
    // Destroying the stream flushes and closes the file before it is read back.
    out.reset();
    EXPECT_EQ(ReadFile(Folder() / "3" / "Beach.vfm"), "mesh");
    cache.Store("City.vfm", [](std::ostream& o) { o << "city"; });
    std::string read;
    EXPECT_TRUE(cache.Load("City.vfm", [&](std::istream& in) { return static_cast<bool>(in >> read); }));
    EXPECT_EQ(read, "city");
    EXPECT_FALSE(cache.Load("Missing.vfm", [](std::istream&) { return true; }));
    EXPECT_FALSE(cache.OpenWrite("../escape.vfm"));
}

}  // namespace
