/*
 * Exercises meshes, materials and global shader colours through their public calls. The mesh tests
 * cover sub-mesh growth, bounds, index checks and the release of the CPU copy; the others cover
 * default values, the independence of copies, the mapping from shader name to kind and queue, and
 * the reset of global state.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/NullDevice.h"

namespace engine {
namespace {

TEST(MeshTest, ChannelsSubMeshesAndBounds) {
    Mesh m("Quad");
    m.SetVertices({{-1, 0, 2}, {3, 0, 2}, {3, 4, 2}, {-1, 4, 2}});
    m.SetColors(std::vector<Color>{Color::red(), Color::green(), Color::blue(), Color::white()});
    m.SetTriangles({0, 1, 2});
    m.SetIndices({0, 2, 2, 3}, MeshTopology::Lines, 2);
    // Writing sub-mesh 2 right after sub-mesh 0 makes three, with an empty one in the gap.
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_TRUE(m.GetIndices(1).empty());
    EXPECT_EQ(m.GetTopology(2), MeshTopology::Lines);
    EXPECT_EQ(m.colors32()[1], Color32(0, 255, 0, 255));
    m.RecalculateBounds();
    // x runs from -1 to 3 and y from 0 to 4, with z fixed at 2, so the centre is (1, 2, 2) and the
    // half-sizes are (2, 2, 0).
    EXPECT_EQ(m.bounds().center, glm::vec3(1, 2, 2));
    EXPECT_EQ(m.bounds().extents, glm::vec3(2, 2, 0));
    // Four vertices make 3 the highest valid index.
    EXPECT_THROW(m.SetTriangles({0, 1, 4}), std::out_of_range);
    EXPECT_TRUE(m.GetIndices(99).empty());
}

TEST(MeshTest, UploadReleasingTheCpuCopyKeepsCountsAndBounds) {
    NullDevice device;
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    m.RecalculateBounds();
    m.UploadMeshData(false);
    EXPECT_TRUE(m.isReadable());
    EXPECT_EQ(m.vertices().size(), 3u);
    // Passing true drops the vertices and indices, yet the counts and bounds must still answer.
    m.UploadMeshData(true);
    EXPECT_FALSE(m.isReadable());
    EXPECT_TRUE(m.vertices().empty());
    EXPECT_TRUE(m.GetIndices().empty());
    EXPECT_EQ(m.vertexCount(), 3);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.bounds().center, glm::vec3(0.5f, 0.5f, 0));
    // A copy is a fresh readable mesh of what is left.
    Mesh copy(m);
    EXPECT_TRUE(copy.isReadable());
}

TEST(MaterialTest, DefaultsCopiesAndKinds) {
    Material m("Custom/VertexColor");
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.mainTextureScale(), glm::vec2(1));
    EXPECT_EQ(m.mainTexture(), nullptr);
    m.SetMainTextureOffset({0.25f, 0.5f});
    // Setting the offset must leave the scale alone.
    EXPECT_EQ(m.mainTextureScale(), glm::vec2(1));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
    Material copy(m);
    copy.SetColor(Color::red());
    EXPECT_EQ(m.color(), Color::white());
    struct Case {
        const char* shader;
        ShaderKind kind;
        int queue;
    };
    // The last row pins the fallback: an unrecognised name gives `VertexLit` in queue 2000.
    for (const Case& c : {Case{"Custom/VertexColor", ShaderKind::VertexColor, 2000},
                          Case{"Custom/Skybox", ShaderKind::Skybox, 2500},
                          Case{"Transparent/Diffuse", ShaderKind::Transparent, 3000},
                          Case{"Particles/Additive", ShaderKind::Particles, 3000},
                          Case{"Unlit/Texture", ShaderKind::Unlit, 2000},
                          Case{"Something/Unknown", ShaderKind::VertexLit, 2000}}) {
        Material k(c.shader);
        EXPECT_EQ(k.kind(), c.kind) << c.shader;
        EXPECT_EQ(k.renderQueue(), c.queue) << c.shader;
    }
}

TEST(ShaderTest, GlobalColour) {
    Shader::ResetGlobals();
    EXPECT_EQ(Shader::GetGlobalColor("globalColor"), Color::white());
    Shader::SetGlobalColor("globalColor", Color::red());
    EXPECT_EQ(Shader::GetGlobalColor("globalColor"), Color::red());
    // Global colours outlive the test, so they are put back for whatever runs next.
    Shader::ResetGlobals();
}

} // namespace
} // namespace engine
