// Golden merges of small meshes: counts, winding, colour bytes and skinning worked out by hand.
#include "world/baking/VertexFilter.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "world/VertexFilteredMeshInfo.h"
#include "world/baking/BakingTestSupport.h"
#include "world/baking/LightBakeParams.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using baking::testing::FilterFixture;
using engine::Color32;
using Entry = VertexFilter::CombineEntry;
using Source = VertexBakeConfig::BakeSource;

/// One triangle in the xy plane facing -z (clockwise seen from -z), normals -z, the given colour.
std::shared_ptr<engine::Mesh> Triangle(const std::string& name, std::optional<Color32> colour = std::nullopt) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetNormals(std::vector<glm::vec3>(3, glm::vec3(0, 0, -1)));
    mesh->SetUVs({{0.25f, 0.5f}, {0, 1}, {1, 0}});
    // Without a colour the mesh gets no colour channel at all, which is a different case from
    // white vertices and is tested as such below.
    if (colour) mesh->SetColors(std::vector<Color32>(3, *colour));
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

// A mesh with vertices but no triangles, normals, UVs or colours: enough to count towards the
// vertex limit without building real geometry.
std::shared_ptr<engine::Mesh> PointCloud(int vertices) {
    auto mesh = std::make_shared<engine::Mesh>("Cloud");
    mesh->SetVertices(std::vector<glm::vec3>(static_cast<std::size_t>(vertices)));
    return mesh;
}

/// The face normal of triangle t (left-handed: clockwise from the front).
glm::vec3 FaceNormal(const VertexFilteredMeshInfo& info, std::size_t t) {
    // `t` is the position of the triangle's first entry in the index list, so callers step it by
    // 3. For an unmoved Triangle() the cross product of (0, 1, 0) and (1, 0, 0) is (0, 0, -1), the
    // same as its vertex normals. The result is not normalised, so use only its direction.
    const glm::vec3 a = info.positions[static_cast<std::size_t>(info.indicies[t])];
    const glm::vec3 b = info.positions[static_cast<std::size_t>(info.indicies[t + 1])];
    const glm::vec3 c = info.positions[static_cast<std::size_t>(info.indicies[t + 2])];
    return glm::cross(b - a, c - a);
}

const VertexChannels kAll = VertexChannels::Colors | VertexChannels::Normals | VertexChannels::UVs;

TEST_F(FilterFixture, BakeMeshMergesUpToTheVertexLimit) {
    const std::vector<Source> sources(1);
    // 64999 + 1 lands exactly on the limit of 65000 and still merges. The pair further down has
    // one vertex more and gets no result at all, not a shortened mesh.
    const std::vector<Entry> exact{{PointCloud(64999)}, {PointCloud(1)}};
    const auto baked = VertexFilter::BakeMesh(exact, sources, VertexChannels::None, 0, nullptr);
    ASSERT_TRUE(baked);
    EXPECT_EQ(65000u, baked->positions.size());
    EXPECT_FALSE(baked->colors || baked->normals || baked->uvs) << "channels not asked for are absent";

    const std::vector<Entry> over{{PointCloud(65000)}, {PointCloud(1)}};
    EXPECT_FALSE(VertexFilter::BakeMesh(over, sources, kAll, 0, nullptr));
    // An empty list still yields a record, so a missing result means too many vertices here and
    // not that there was nothing to do.
    EXPECT_TRUE(VertexFilter::BakeMesh({}, sources, kAll, 0, nullptr)) << "nothing merged is an empty record";
}

TEST_F(FilterFixture, BakeMeshTransformsAndKeepsMirroredFacesOutward) {
    const std::vector<Source> sources(1);
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {0, 0, 5});
    // Scaling x by -1 turns the triangle's winding round. The merge has to make up for it by
    // swapping the last two indices, so 3, 4, 5 becomes 3, 5, 4.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-1, 1, 1});
    const std::vector<Entry> entries{{Triangle("A"), moved}, {Triangle("B"), mirrored}};
    const auto baked = VertexFilter::BakeMesh(entries, sources, kAll, 0, nullptr);
    ASSERT_TRUE(baked);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 5, 4}), baked->indicies);
    EXPECT_EQ(glm::vec3(0, 0, 5), baked->positions[0]);
    // Only the indices are swapped; vertices keep their order. B's third corner (1, 0, 0) is
    // therefore still at 3 + 2 = 5, mirrored to x = -1.
    EXPECT_EQ(glm::vec3(-1, 0, 0), baked->positions[5]);
    // Without the swap B's face normal would be (0, 0, 1) against vertex normals of (0, 0, -1),
    // and the dot product would be negative.
    for (std::size_t t = 0; t < 6; t += 3)
        EXPECT_GT(glm::dot(FaceNormal(*baked, t), (*baked->normals)[static_cast<std::size_t>(baked->indicies[t])]), 0.0f)
            << "triangle " << t / 3 << " faces where its normals point";
    EXPECT_EQ(std::vector<Color32>(6, Color32(255, 255, 255, 255)), *baked->colors) << "no colours bake white";
}

TEST_F(FilterFixture, BakeMeshTintsLightsAndTruncatesColourBytes) {
    auto material = std::make_shared<engine::Material>();
    material->SetColor("_Color", {0.5f, 1, 1, 0.5f});
    material->SetMainTextureScale({2, 1});
    material->SetMainTextureOffset({0.5f, 0});
    std::vector<Source> sources(2);
    // Both sources share one material and differ in their flags, so whatever differs between the
    // two baked triangles beyond their own colours comes from the flags.
    sources[0] = {material, true, true, true};
    sources[1] = {material, false, false, false};
    LightBakeParams light;  // black opaque ambient (alpha 1); a light along the triangle's normal
    // The direction equals the normal, so the dot product is 1 and the light arrives unscaled. Its
    // alpha of 0 leaves the ambient's alpha of 1 as the sum.
    light.Set(glm::vec3(0, 0, -1), engine::Color{2, 0.5f, -1, 0});

    const std::vector<Entry> entries{{Triangle("A"), glm::mat4(1.0f), 0},
                                     {Triangle("B", Color32{51, 102, 153, 10}), glm::mat4(1.0f), 1}};
    const auto baked = VertexFilter::BakeMesh(entries, sources, kAll, 0, &light);
    ASSERT_TRUE(baked);
    // White x tint (0.5, 1, 1, 0.5) x light (ambient + diffuse = (2, 0.5, -1, 1)) = (1, 0.5, -1, 0.5): 255, 127 (127.5
    // truncated), 0 (clamped), 127.
    EXPECT_EQ(Color32(255, 127, 0, 127), (*baked->colors)[0]);
    EXPECT_EQ(Color32(51, 102, 153, 10), (*baked->colors)[3]) << "a source without tint or light keeps its bytes";
    // 0.25 x 2 + 0.5 = 1 and 0.5 x 1 + 0 = 0.5. Vertex 3 is the first of B, whose source leaves
    // the UVs as they are.
    EXPECT_EQ(glm::vec2(1.0f, 0.5f), (*baked->uvs)[0]) << "UV x (2, 1) + (0.5, 0)";
    EXPECT_EQ(glm::vec2(0.25f, 0.5f), (*baked->uvs)[3]);
}

TEST_F(FilterFixture, FlagsZeroFiltersOnlyTheSkinnedMerges) {
    // "Default" turns red green under every state; the static bake skips filtering at state 0.
    const std::vector<Source> sources(1);
    // Pure red has hue 0 and full saturation and value, inside the range of RedToGreen; adding a
    // third to the hue makes it pure green.
    const std::vector<Entry> entries{{Triangle("Red", Color32{255, 0, 0, 255})}};
    const auto baked = VertexFilter::BakeMesh(entries, sources, VertexChannels::Colors, 0, nullptr);
    ASSERT_TRUE(baked);
    EXPECT_EQ(Color32(255, 0, 0, 255), (*baked->colors)[0]);
    const auto skinned = VertexFilter::CreateSkinnedMesh(entries, 0);
    EXPECT_EQ(Color32(0, 255, 0, 255), skinned->colors32()[0]);
    auto red = Triangle("Red", Color32{255, 0, 0, 255});
    // This merge takes meshes that are already skinned, so the triangle gets weights and one bind
    // pose. Their values do not matter, as only the colour is checked.
    red->SetBoneWeights(std::vector<engine::BoneWeight>(3));
    red->SetBindposes({glm::mat4(1.0f)});
    const std::vector<std::shared_ptr<const engine::Mesh>> meshes{red};
    EXPECT_EQ(Color32(0, 255, 0, 255), VertexFilter::CombineSkinnedMeshes(meshes, 0)->colors32()[0]);
}

TEST_F(FilterFixture, CreateSkinnedMeshBindsEachPieceToItsOwnBone) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {3, 0, 0});
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {1, -1, 1});
    const std::vector<Entry> entries{{Triangle("A", Color32{0, 0, 0, 255}), moved},
                                     {Triangle("B", Color32{0, 0, 0, 255}), mirrored}};
    const auto mesh = VertexFilter::CreateSkinnedMesh(entries, 0);
    ASSERT_EQ(6, mesh->vertexCount());
    EXPECT_TRUE(mesh->isReadable());
    ASSERT_EQ(1, mesh->subMeshCount());
    // The mirror along y also reverses the winding, so B's last two indices are swapped as in the
    // static bake.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3, 5, 4}), mesh->GetIndices(0));
    EXPECT_EQ(glm::vec3(3, 0, 0), mesh->vertices()[0]);
    // Vertex 2 is the last of A and vertex 3 the first of B, so these two checks sit on either
    // side of the border between the bones.
    EXPECT_EQ(0, mesh->boneWeights()[2].boneIndex[0]);
    EXPECT_EQ(1, mesh->boneWeights()[3].boneIndex[0]);
    EXPECT_EQ(1.0f, mesh->boneWeights()[3].weight[0]);
    EXPECT_EQ(0.0f, mesh->boneWeights()[3].weight[1]);
    ASSERT_EQ(2u, mesh->bindposes().size());
    // The bind pose undoes the entry's transform: a piece merged at x = 3 is taken back by -3 into
    // its own space, from where its bone can carry it anywhere.
    EXPECT_EQ(glm::vec3(-3, 0, 0), glm::vec3(mesh->bindposes()[0] * glm::vec4(0, 0, 0, 1)));
}

TEST_F(FilterFixture, CombineSkinnedMeshesOffsetsBonesByEarlierBindPoses) {
    auto first = std::make_shared<engine::Mesh>(*Triangle("A", Color32{0, 0, 0, 255}));
    first->SetBoneWeights(std::vector<engine::BoneWeight>(3, engine::BoneWeight{{2, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}));
    first->SetBindposes(std::vector<glm::mat4>(3, glm::mat4(1.0f)));
    // A copy with the same weights, so a difference between the two halves of the merged weights
    // can come only from the bone offset.
    auto second = std::make_shared<engine::Mesh>(*first);
    second->SetBindposes(std::vector<glm::mat4>(5, glm::mat4(2.0f)));
    const std::vector<std::shared_ptr<const engine::Mesh>> meshes{first, second};
    const auto mesh = VertexFilter::CombineSkinnedMeshes(meshes, 0);
    ASSERT_EQ(8u, mesh->bindposes().size());
    // The first mesh brings 3 bind poses, so index 3 is the first of the second mesh, recognisable
    // by its matrix of 2.
    EXPECT_EQ(glm::mat4(2.0f), mesh->bindposes()[3]);
    EXPECT_EQ((std::array<int, 4>{2, 1, 0, 0}), mesh->boneWeights()[0].boneIndex);
    // Each index moves up by those 3 poses: {2, 1, 0, 0} becomes {5, 4, 3, 3}. The unused slots
    // move too, which has no effect because their weight is 0.
    EXPECT_EQ((std::array<int, 4>{5, 4, 3, 3}), mesh->boneWeights()[3].boneIndex);
    EXPECT_EQ((std::array<float, 4>{0.5f, 0.5f, 0, 0}), mesh->boneWeights()[3].weight);
    // The meshes are passed without transforms, so nothing can be mirrored; the second's indices
    // just start at 3.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}), mesh->GetIndices(0)) << "winding unchanged";
}

} // namespace
