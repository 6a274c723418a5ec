// The per-theme bake store and its cache file: entries written and read back, a damaged tail
// cut away, the stash of other themes, unloading, and the source lookup.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "online/OnlineEnvironment.h"
#include "world/VertexBakeConfig.h"
#include "world/VertexFilteredMeshInfo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a cache folder of its own by pointing the shared environment at it, and puts the
// old folder back afterwards. The helpers build configurations and small bakes whose byte sizes
// are easy to work out.
class BakeCache : public ::testing::Test {
protected:
    BakeCache() {
        // The process id and the test name keep tests that run side by side out of each other's
        // folders.
        folder =
            fs::temp_directory_path() / ("zs-bakes-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was aborted under the same process id may have left files, and these would be
        // read back as bakes.
        fs::remove_all(folder);
        previous = OnlineEnvironment::Get().cacheDir;
        // This has to be set before Config is called, because OnEnable opens the cache.
        OnlineEnvironment::Get().cacheDir = folder;
    }
    ~BakeCache() override {
        OnlineEnvironment::Get().cacheDir = previous;
        fs::remove_all(folder);
    }
    // A configuration as the engine enables it after reading its fields (a new process each time).
    static std::unique_ptr<VertexBakeConfig> Config(const std::string& version = "1") {
        auto config = std::make_unique<VertexBakeConfig>();
        config->SetName("StreetBake");
        config->cacheVersion = version;
        config->OnEnable();
        return config;
    }
    // One triangle without optional channels. With a name of three letters the record takes 64
    // bytes: magic 4, name 1 + 3, counts and channels 10, indices 6, positions 36 and trailer 4.
    static VertexFilteredMeshInfo Record(const std::string& name) {
        VertexFilteredMeshInfo info;
        info.name = name;
        info.indicies = {0, 1, 2};
        info.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        return info;
    }
    static void Add(VertexBakeConfig& config, const std::string& bake) {
        // The empty slot stands between two records, so a reader that loses its place there also
        // fails on the third slot. For the name "A" the entry takes 2 + 1 + 64 + 1 + 64 = 132
        // bytes.
        std::vector<std::optional<VertexFilteredMeshInfo>> infos{Record(bake + "_0"), std::nullopt,
                                                                 Record(bake + "_2")};
        VertexBakeConfig::Meshes meshes{infos[0]->ToMesh(), nullptr, infos[2]->ToMesh()};
        config.AddMeshes(std::nullopt, bake, &infos, meshes);
    }
    static std::uintmax_t Size(const VertexBakeConfig& config, const std::string& theme) {
        // Only flushed bytes count towards the file size, so a test has to call Save before it
        // asks. The configuration needs a cache version, or there is no path to look at.
        return fs::file_size(*config.CacheFile(theme));
    }
    fs::path folder;
    fs::path previous;
};

TEST_F(BakeCache, BakesComeBackFromTheFileInTheNextProcess) {
    {
        auto config = Config();
        config->Load("LA");
        Add(*config, "Road.Street");
        // A bake without a result is stored as well, as a count of 0, so that it is known the next
        // time.
        config->AddMeshes(std::nullopt, "Nothing", nullptr, std::nullopt);
        // The writer stays open after an append until something saves, stashes or unloads.
        EXPECT_FALSE(config->IsSaved());
        VertexBakeConfig::SaveAllBakes();
        EXPECT_TRUE(config->IsSaved());
        EXPECT_TRUE(fs::exists(folder / "StreetBake" / "1a" / "LA.vfm"));
    }
    // The first configuration is gone by now, so whatever this one finds has come from the file.
    auto config = Config();
    std::optional<VertexBakeConfig::Meshes> meshes;
    ASSERT_TRUE(config->TryGetMeshes(std::string("LA"), "Road.Street", meshes));
    ASSERT_TRUE(meshes.has_value());
    ASSERT_EQ(meshes->size(), 3u);
    EXPECT_EQ((*meshes)[0]->name(), "Road.Street_0");
    EXPECT_EQ((*meshes)[1], nullptr) << "an empty slot reads back empty";
    EXPECT_EQ((*meshes)[2]->name(), "Road.Street_2") << "and the slots after it normally";
    // No theme is named, so this asks the one that the lookup above made current.
    ASSERT_TRUE(config->TryGetMeshes(std::nullopt, "Nothing", meshes)) << "a bake known to produce nothing";
    EXPECT_FALSE(meshes.has_value());
    EXPECT_FALSE(config->TryGetMeshes(std::nullopt, "Unknown", meshes));
}

TEST_F(BakeCache, ADamagedTailIsCutBeforeTheNextAppend) {
    std::uintmax_t firstEntryEnd = 0;
    {
        auto config = Config();
        config->Load("NewYork");
        Add(*config, "A");
        config->Save();
        // Taken between the two bakes, this is the position the reader must fall back to once B is
        // damaged.
        firstEntryEnd = Size(*config, "NewYork");
        // The theme is already current, so this returns at once. The next bake reopens the file at
        // the stored end, behind A.
        config->Load("NewYork");
        Add(*config, "B");
        config->Save();
    }
    auto file = folder / "StreetBake" / "1a" / "NewYork.vfm";
    // This removes the trailer of 4 bytes and one byte of the positions, so the record is refused
    // because its counts need more bytes than are left.
    fs::resize_file(file, fs::file_size(file) - 5); // cut inside B's last record
    {
        auto config = Config();
        config->Load("NewYork");
        std::optional<VertexBakeConfig::Meshes> meshes;
        EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "A", meshes));
        EXPECT_FALSE(config->TryGetMeshes(std::nullopt, "B", meshes)) << "the unfinished entry is dropped";
        EXPECT_EQ(config->endOfCacheBytes(), static_cast<std::int64_t>(firstEntryEnd));
        // Opening the writer cuts off what remains of B, so C starts directly behind A.
        Add(*config, "C");
        config->Save();
    }
    auto config = Config();
    config->Load("NewYork");
    std::optional<VertexBakeConfig::Meshes> meshes;
    EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "A", meshes));
    EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "C", meshes)) << "appended after the cut";
}

TEST_F(BakeCache, AnIndexPastTheVerticesIsDamageNotAnEnd) {
    {
        auto config = Config();
        config->Load("Paris");
        Add(*config, "A");
        config->Save();
        config->Load("Paris");
        Add(*config, "B");
        config->Save();
    }
    // B's first record, indices 0 1 2 over three vertices: its last index becomes 7.
    auto file = folder / "StreetBake" / "1a" / "Paris.vfm";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The key "B" is not followed by "_0", so the first match is the name inside the record.
    const auto recordName = bytes.find("B_0");
    ASSERT_NE(recordName, std::string::npos);
    // From the start of the name: 3 letters, 4 bytes of index count, 4 of vertex count, 2 of
    // channels and two indices of 2 bytes lead to the low byte of the third index.
    const size_t lastIndex = recordName + 3 + 4 + 4 + 2 + 2 * 2;
    ASSERT_EQ(bytes[lastIndex], 2);
    // The length and the trailer still match, so only the comparison of the indices with the 3
    // vertices can refuse this record.
    bytes[lastIndex] = 7;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    auto config = Config();
    config->Load("Paris");
    std::optional<VertexBakeConfig::Meshes> meshes;
    EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "A", meshes));
    EXPECT_FALSE(config->TryGetMeshes(std::nullopt, "B", meshes)) << "the damaged entry is baked again";
    // B was not found, so its damaged entry lies behind endOfCache and is cut away before this one
    // is written.
    Add(*config, "B");
    config->Save();
    auto again = Config();
    again->Load("Paris");
    EXPECT_TRUE(again->TryGetMeshes(std::nullopt, "B", meshes)) << "and rewritten over the damage";
}

TEST_F(BakeCache, AFileOfNoEntriesIsNeverTrustedAndIsRewrittenFromItsStart) {
    std::uintmax_t oneEntry = 0;
    {
        auto config = Config();
        config->Load("Tokyo");
        Add(*config, "A");
        config->Save();
        oneEntry = Size(*config, "Tokyo");
    }
    // Not a bake file: a key, one slot, then bytes that are no record.
    const auto file = folder / "StreetBake" / "1a" / "Tokyo.vfm";
    // The literals are split so that the letter A is not taken as another digit of the hex escape.
    // The length of 29 is 3 bytes of entry head and 26 of text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string("\x01" "A" "\x01" "garbage, not a mesh record", 29);
    auto config = Config();
    config->Load("Tokyo");
    std::optional<VertexBakeConfig::Meshes> meshes;
    EXPECT_FALSE(config->TryGetMeshes(std::nullopt, "A", meshes)) << "nothing of the damaged entry is used";
    EXPECT_EQ(0, config->endOfCacheBytes());
    // The append position is still 0, so the file is emptied before the entry is written.
    Add(*config, "A");
    config->Save();
    EXPECT_EQ(oneEntry, Size(*config, "Tokyo")) << "the bake replaces the damage from the file's start";
}

TEST_F(BakeCache, OtherThemesWaitInTheStashAndUnloadKeepsOne) {
    auto config = Config();
    config->Load("A");
    Add(*config, "X");
    config->Save();
    const auto written = Size(*config, "A");
    // A moves to the stash with its bake, and its writer is already closed.
    config->Load("B");
    Add(*config, "Y");
    config->Load("A");
    std::optional<VertexBakeConfig::Meshes> meshes;
    EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "X", meshes)) << "back from the stash";
    // A theme from the stash has no append position, so Z reaches the map but not the file.
    Add(*config, "Z");
    config->Save();
    EXPECT_EQ(Size(*config, "A"), written) << "bakes added to a theme from the stash are not written";

    // A is current and not the one to keep, so it is dropped with X and Z; B then comes out of the
    // stash.
    config->Unload(std::string("B"));
    EXPECT_EQ(config->GetCurrentTheme(), "B");
    EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "Y", meshes));
    // A is no longer stashed, so this reads its file, which holds X alone.
    config->Load("A");
    EXPECT_FALSE(config->TryGetMeshes(std::nullopt, "Z", meshes)) << "A's memory-only bakes were destroyed";
    EXPECT_TRUE(config->TryGetMeshes(std::nullopt, "X", meshes)) << "its file bakes are read again";
}

TEST_F(BakeCache, ANewCacheVersionDeletesTheOldFolderAndNoVersionCachesNothing) {
    {
        auto config = Config("1");
        config->Load("LA");
        Add(*config, "X");
        config->Save();
    }
    EXPECT_TRUE(fs::exists(folder / "StreetBake" / "1a"));
    auto config = Config("2");
    EXPECT_FALSE(fs::exists(folder / "StreetBake" / "1a"));
    // Without a version no cache is opened, and the bake lives in the map only.
    auto memoryOnly = Config("");
    memoryOnly->Load("LA");
    Add(*memoryOnly, "X");
    EXPECT_FALSE(memoryOnly->CacheFile("LA").has_value());
    std::optional<VertexBakeConfig::Meshes> meshes;
    EXPECT_TRUE(memoryOnly->TryGetMeshes(std::nullopt, "X", meshes));
}

TEST(VertexBakeConfigSources, SourcesAreFoundByGroupAndIndex) {
    auto street = std::make_shared<engine::Material>();
    auto paint = std::make_shared<engine::Material>();
    auto other = std::make_shared<engine::Material>();
    VertexBakeConfig config;
    config.bakeGroups.resize(2);
    // Group 0 stays empty, so a lookup that ignored the group would not give 1 for both numbers.
    config.bakeGroups[1].sources = {{street, true, false, false}, {paint, false, true, false}};
    config.bakeGroups[1].target.outputColors = true;
    config.bakeGroups[1].target.outputUVs = true;
    config.OnEnable();
    int group = 0, source = 0;
    config.GetBakeSource(paint.get(), group, source);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(source, 1);
    config.GetBakeSource(other.get(), group, source);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(source, -1);
    EXPECT_EQ(config.bakeGroups[1].GetOutputChannels(), VertexChannels::Colors | VertexChannels::UVs);
}

} // namespace
