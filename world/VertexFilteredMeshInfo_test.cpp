// The baked-mesh record: its exact bytes, the records the reader refuses, and the trip from an
// engine mesh to a record and back.

#include "engine/render/Mesh.h"
#include "world/VertexFilteredMeshInfo.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// One red-green-blue triangle named "q", written from the record layout by hand.
const std::vector<std::uint8_t> kTriangle = {
    0xA8, 0x90, 0xEC, 0xF8,                                        // magic
    0x01, 'q',                                                     // name
    0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,                // index and vertex counts
    0x02, 0x00,                                                    // channels: colours
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00,                            // indices
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, // (0, 0, 0)
    0,    0,    0x80, 0x3F, 0,    0,    0,    0,    0,    0, 0, 0, // (1, 0, 0)
    0,    0,    0,    0,    0,    0,    0x80, 0x3F, 0,    0, 0, 0, // (0, 1, 0)
    0xFF, 0,    0,    0,    0xFF, 0,    0,    0,    0xFF,          // colours, no alpha
    0xD4, 0xC3, 0x17, 0x5A,                                        // 61 ^ MAGIC_NONCE1
};

// The same data as `kTriangle`. Red carries alpha 17, which the three-byte stored colours cannot
// hold, so the written bytes still match and the read test expects 255 back.
VertexFilteredMeshInfo Triangle() {
    VertexFilteredMeshInfo info;
    info.name = "q";
    info.indicies = {0, 1, 2};
    info.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    info.colors = std::vector<engine::Color32>{{255, 0, 0, 17}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    return info;
}

// The iterator pair carries the length, so the record's many zero bytes stay in the string and the
// comparison covers all 71 bytes.
std::string Bytes(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

TEST(VertexFilteredMeshInfo, WritesTheRecordLayoutAndReadsItBack) {
    std::ostringstream out;
    Triangle().Write(out);
    EXPECT_EQ(out.str(), Bytes(kTriangle));

    std::span<const std::uint8_t> in(kTriangle);
    VertexFilteredMeshInfo read;
    read.normals = std::vector<glm::vec3>{{1, 1, 1}}; // cleared by the read
    ASSERT_TRUE(read.Read(in));
    EXPECT_TRUE(in.empty()) << "the bytes start after the record";
    EXPECT_EQ(read.name, "q");
    EXPECT_EQ(read.indicies, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(read.positions[1], glm::vec3(1, 0, 0));
    ASSERT_TRUE(read.colors.has_value());
    EXPECT_EQ((*read.colors)[0].a, 255) << "alpha is not stored and reads back opaque";
    EXPECT_EQ((*read.colors)[2].b, 255);
    EXPECT_FALSE(read.normals.has_value());
    EXPECT_FALSE(read.uvs.has_value());
    EXPECT_EQ(read.GetChannels(), VertexChannels::Colors);
}

// Each damaged case starts from a fresh copy of the valid record and breaks one thing, so a
// refusal can be put down to that change. Offsets in `kTriangle`: name 4 to 5, index count 6 to 9,
// vertex count 10 to 13, trailer 67 to 70.
TEST(VertexFilteredMeshInfo, RefusesDamagedRecords) {
    struct Case {
        const char* what;
        std::size_t at; // byte to change, or the length to cut to when `cut`
        std::uint8_t value;
        bool cut;
    };
    // Counts are little-endian, so byte 13 holds the sign of the vertex count, and 0x7F in byte 12
    // makes it 0x007F0003, about 8.3 million vertices in a 71-byte record. Cutting to 5 leaves the
    // name's count of 1 with no character after it: `ReadString` throws for that, yet `Read` must
    // return false.
    const Case cases[] = {
        {"another magic", 0, 0x00, false},
        {"a wrong trailer", kTriangle.size() - 1, 0x00, false},
        {"no indices", 6, 0x00, false},
        {"a negative vertex count", 13, 0x80, false},
        {"more vertices than the file holds", 12, 0x7F, false},
        {"a cut record", kTriangle.size() - 1, 0, true},
        {"a cut name", 5, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = kTriangle;
        if (c.cut) {
            bytes.resize(c.at);
        } else {
            bytes[c.at] = c.value;
        }
        std::span<const std::uint8_t> in(bytes);
        VertexFilteredMeshInfo info;
        EXPECT_FALSE(info.Read(in)) << c.what;
    }
    std::vector<std::uint8_t> old = kTriangle;
    // This is 0x0856F6CB, low byte first. The rest of the record stays valid, so only the magic
    // can cause the throw.
    old[0] = 0xCB, old[1] = 0xF6, old[2] = 0x56, old[3] = 0x08;
    std::span<const std::uint8_t> in(old);
    VertexFilteredMeshInfo info;
    try {
        (void)info.Read(in);
        ADD_FAILURE() << "the old layout must throw";
    } catch (const std::runtime_error& e) {
        // The type alone would also match the errors `ReadString` throws, so the text is compared
        // too.
        EXPECT_STREQ(e.what(), "Old format mesh bake! Change your cache version!");
    }
}

TEST(VertexFilteredMeshInfo, CarriesOnlyTheRequestedChannelsTheMeshHas) {
    engine::Mesh mesh;
    mesh.SetName("Section.Street");
    mesh.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 0, 3}});
    mesh.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh.SetUVs({{0, 0}, {1, 0}, {0, 1}});
    mesh.SetTriangles({0, 2, 1});
    // Colours are requested but absent, normals present but not requested, and UVs both, so the
    // result must be the intersection of the two sets.
    const auto info = VertexFilteredMeshInfo::FromMesh(mesh, VertexChannels::Colors | VertexChannels::UVs);
    EXPECT_FALSE(info.colors.has_value()) << "the mesh has no colours";
    EXPECT_FALSE(info.normals.has_value()) << "not requested";
    EXPECT_TRUE(info.uvs.has_value());

    std::ostringstream file;
    info.Write(file);
    // `str()` returns a temporary; the named copy has to outlive the spans below, which only point
    // into it.
    const std::string written = file.str();
    std::span<const std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    // `Read` advances `in` past the record, so the second reader needs its own span at the start.
    std::span<const std::uint8_t> again = in;
    VertexFilteredMeshInfo read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.indicies, (std::vector<std::int32_t>{0, 2, 1}));
    const auto back = VertexFilteredMeshInfo::ReadMesh(again);
    ASSERT_TRUE(back);
    EXPECT_EQ(again.size(), 0u) << "the whole record read";
    EXPECT_EQ(back->name(), "Section.Street");
    EXPECT_EQ(back->vertexCount(), 3);
    EXPECT_FALSE(back->isReadable()) << "uploaded without a CPU copy";
    // The third vertex has z = 3, so this bound shows that the loaded positions were measured.
    EXPECT_FLOAT_EQ(back->bounds().max().z, 3.0f);
}

} // namespace
