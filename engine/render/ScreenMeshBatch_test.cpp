#include "engine/render/ScreenMeshBatch.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

std::unique_ptr<Mesh> Quad(float x, Color32 color, bool withColors = true, float y = 0) {
    auto quad = std::make_unique<Mesh>("Quad");
    quad->SetVertices({{x, y, 0}, {x + 10, y, 0}, {x + 10, y + 10, 0}, {x, y + 10, 0}});
    if (withColors) quad->SetColors(std::vector<Color32>(4, color));
    quad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    return quad;
}

struct Drawn {
    std::vector<glm::vec3> vertices;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    const Texture* texture;
    std::optional<RectInt> clip;
};

TEST(ScreenMeshBatchTest, JoinsMeshesOfOneTextureAndClip) {
    Texture2D a(2, 2), b(2, 2);
    const RectInt clip{0, 0, 50, 50};
    Mesh lines("Lines");
    lines.SetVertices({{0, 0, 0}, {5, 5, 0}});
    lines.SetIndices({0, 1}, MeshTopology::Lines);
    std::vector<Drawn> drawn;
    const ScreenMeshBatch::Draw draw = [&](const Mesh& m, const Texture* t, const RectInt* c) {
        drawn.push_back({m.vertices(), m.colors32(), m.GetIndices(), t, c ? std::optional<RectInt>(*c) : std::nullopt});
    };
    ScreenMeshBatch batch;
    batch.BeginFrame();
    // Each mesh is freed as soon as it is handed in, as the canvas's meshes of a frame may be.
    batch.Add(*Quad(0, {255, 0, 0, 255}), &a, nullptr, draw);
    batch.Add(*Quad(20, {0, 255, 0, 255}, false), &a, nullptr, draw);
    batch.Add(*Quad(40, {0, 0, 255, 255}), &b, nullptr, draw);
    batch.Add(*Quad(60, {9, 9, 9, 255}), &b, &clip, draw);
    batch.Add(*Quad(80, {9, 9, 9, 255}), &b, &clip, draw);
    batch.Add(lines, &b, &clip, draw);
    batch.Add(*Quad(100, {9, 9, 9, 255}), &b, &clip, draw);
    batch.Flush(draw);
    ASSERT_EQ(drawn.size(), 5u);
    // Two quads of texture a: one mesh, the second's indices after the first's vertices, its
    // missing colours white.
    EXPECT_EQ(drawn[0].texture, &a);
    EXPECT_FALSE(drawn[0].clip);
    ASSERT_EQ(drawn[0].vertices.size(), 8u);
    EXPECT_EQ(drawn[0].vertices[4].x, 20.0f);
    EXPECT_EQ(drawn[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(drawn[0].colors[0], Color32(255, 0, 0, 255));
    EXPECT_EQ(drawn[0].colors[4], Color32(255, 255, 255, 255));
    // Another texture, and the same texture clipped: draws of their own.
    EXPECT_EQ(drawn[1].texture, &b);
    EXPECT_EQ(drawn[1].vertices.size(), 4u);
    EXPECT_EQ(drawn[2].clip, clip);
    EXPECT_EQ(drawn[2].vertices.size(), 8u);
    // Lines go alone and end the run: what comes after draws on top of them.
    EXPECT_EQ(drawn[3].vertices.size(), 2u);
    EXPECT_EQ(drawn[4].vertices[0].x, 100.0f);
}

// Which runs an overlay of textures a and b is drawn in: a mesh moves before an earlier one of
// another texture only when the two do not overlap.
TEST(ScreenMeshBatchTest, OverlappingMeshesKeepTheirOrder) {
    Texture2D a(2, 2), b(2, 2);
    struct Case {
        const char* what;
        std::vector<std::pair<const Texture*, glm::vec2>> meshes;  // texture, corner
        std::vector<std::pair<const Texture*, std::size_t>> draws;  // texture, vertices
    };
    const Case cases[] = {
        {"apart: each texture once", {{&a, {0, 0}}, {&b, {20, 0}}, {&a, {40, 0}}}, {{&a, 8}, {&b, 4}}},
        {"b over both a's", {{&a, {0, 0}}, {&b, {5, 0}}, {&a, {8, 0}}}, {{&a, 4}, {&b, 4}, {&a, 4}}},
        {"b over the first a only", {{&a, {0, 0}}, {&b, {5, 0}}, {&a, {40, 0}}}, {{&a, 8}, {&b, 4}}},
        {"a over a, then b apart", {{&a, {0, 0}}, {&a, {5, 5}}, {&b, {40, 0}}}, {{&a, 8}, {&b, 4}}},
        {"a on b on a on b", {{&a, {0, 0}}, {&b, {2, 0}}, {&a, {4, 0}}, {&b, {6, 0}}},
         {{&a, 4}, {&b, 4}, {&a, 4}, {&b, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<const Texture*, std::size_t>> drawn;
        const ScreenMeshBatch::Draw draw = [&](const Mesh& m, const Texture* t, const RectInt*) {
            drawn.emplace_back(t, m.vertices().size());
        };
        ScreenMeshBatch batch;
        batch.BeginFrame();
        for (const auto& [texture, corner] : c.meshes)
            batch.Add(*Quad(corner.x, {255, 255, 255, 255}, true, corner.y), texture, nullptr, draw);
        batch.Flush(draw);
        EXPECT_EQ(drawn, c.draws) << c.what;
    }
}

class OverlayBatchTest : public testing::EngineTest {};

TEST_F(OverlayBatchTest, AFrameOfOverlaysOfOneTextureIsOneDrawCallEach) {
    NullDevice device;
    Texture2D atlas(2, 2);
    device.AddOverlay([&] {
        for (float x : {0.0f, 20.0f, 40.0f}) device.DrawScreenMesh(*Quad(x, {255, 255, 255, 255}), &atlas);
    });
    device.AddOverlay([&] { device.DrawScreenMesh(*Quad(0, {255, 255, 255, 255}), &atlas); });
    for (int frame = 0; frame < 2; ++frame) {
        StepFrames(1);
        // One call per overlay: a later overlay draws on top of an earlier one.
        EXPECT_EQ(device.lastFrame().drawCalls, 2);
        EXPECT_EQ(device.lastFrame().triangles, 8);
    }
}

} // namespace
} // namespace engine
