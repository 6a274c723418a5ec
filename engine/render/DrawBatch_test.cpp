/*
 * Checks how DrawBatch::Split groups neighbouring items, using small generated meshes and no
 * scene. The first test runs a table of short letter codes through Split and compares a text form
 * of the batches. The second fills a joined run up to its vertex budget and checks where the next
 * batch begins.
 */
#include "engine/render/DrawBatch.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Builds a zigzag in which each vertex after the second adds a triangle, so n vertices give n - 2
// triangles. The vertices go in first because SetTriangles checks each index against the vertex
// count. The unreadable variant loses its arrays but keeps that count.
std::shared_ptr<Mesh> Strip(int vertices, bool readable = true) {
    auto mesh = std::make_shared<Mesh>("Strip");
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> triangles;
    for (int i = 0; i < vertices; ++i) v.push_back({static_cast<float>(i), static_cast<float>(i % 2), 0});
    for (int i = 0; i + 2 < vertices; ++i)
        triangles.insert(triangles.end(), {std::uint32_t(i), std::uint32_t(i + 1), std::uint32_t(i + 2)});
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(triangles));
    if (!readable) mesh->UploadMeshData(true);
    return mesh;
}

// How a sorted draw list splits into calls: each case's items, by mesh and material letter.
TEST(DrawBatchTest, SplitsTheSortedListIntoInstancedAndJoinedRuns) {
    // These two have equal contents, so SameLook would accept them, yet they are separate objects.
    // The "another material" case relies on that: Split compares pointers and keeps them apart.
    const auto opaque = std::make_shared<Material>();
    const auto other = std::make_shared<Material>();
    const auto glass = std::make_shared<Material>("Transparent/Unlit");
    const std::shared_ptr<Mesh> meshes[] = {Strip(4), Strip(6), Strip(400), Strip(8, false), Strip(9, false)};
    // Mesh letters: a, b small; c over the join limit; d, e uploaded without their arrays.
    const auto mesh = [&](char letter) { return meshes[letter - 'a'].get(); };
    // Every letter other than o and x means the transparent material; the cases use g.
    const auto material = [&](char letter) {
        return letter == 'o' ? opaque.get() : letter == 'x' ? other.get() : glass.get();
    };
    struct Case {
        const char* what;
        std::vector<std::string> items;  // mesh letter, material letter
        std::vector<std::string> batches;  // "i3": instanced count 3, "j2": joined, "1": alone
    };
    const Case cases[] = {
        {"copies of one mesh", {"ao", "ao", "ao"}, {"i3"}},
        {"small meshes of one material", {"ao", "ao", "bo"}, {"j3"}},
        {"another material", {"ao", "ax"}, {"1", "1"}},
        {"a mesh over the limit stays alone", {"ao", "co", "co"}, {"1", "i2"}},
        {"meshes without arrays are only instanced", {"do", "do", "eo"}, {"i2", "1"}},
        {"blended copies keep their order", {"ag", "ag"}, {"1", "1"}},
    };
    for (const Case& c : cases) {
        std::vector<DrawItem> items;
        for (const std::string& item : c.items) items.push_back({nullptr, mesh(item[0]), 0, material(item[1])});
        std::vector<std::string> split;
        // A batch of one prints as "1" without a kind, since a single item is neither instanced
        // nor joined.
        for (const DrawBatch& b : DrawBatch::Split(items))
            split.push_back(b.count == 1 ? "1" : (b.joined ? "j" : "i") + std::to_string(b.count));
        EXPECT_EQ(split, c.batches) << c.what;
    }
}

TEST(DrawBatchTest, AJoinedRunStaysWithinItsVertexBudget) {
    const auto material = std::make_shared<Material>();
    // Draw items hold raw pointers, so this list keeps the meshes alive until the checks are done.
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<DrawItem> items;
    const int each = DrawBatch::kJoinVertexLimit;
    // 8192 / 300 gives 27 meshes with 8100 vertices; a 28th would make 8400, so it has to open the
    // second batch.
    const int fit = DrawBatch::kJoinedVertexBudget / each;
    for (int i = 0; i < fit + 1; ++i) {
        // A new mesh each time makes the run a joined one. Copies of one mesh would be instanced,
        // where the vertex budget does not apply.
        meshes.push_back(Strip(each));
        items.push_back({nullptr, meshes.back().get(), 0, material.get()});
    }
    const auto batches = DrawBatch::Split(items);
    // Stops the test here on a wrong count, before batches[0] is read.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, static_cast<std::size_t>(fit));
    EXPECT_EQ(DrawBatch::Triangles(items, batches[0]), static_cast<std::int64_t>(fit) * (each - 2));
}

} // namespace
} // namespace engine
