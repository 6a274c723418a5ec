// Prop baking on a small hand-made prop (two bake groups, three levels of detail), the level
// names and switch heights of the LOD filter, and the skinned merge of a hierarchy of pieces.
#include "world/baking/BakedPropMesh.h"
#include "world/baking/LodFilter.h"
#include "world/baking/SkinnedMeshBaker.h"

#include "world/ThemeInfo.h"
#include "world/VertexBakeConfig.h"
#include "world/baking/BakingTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// A current theme, a configuration with two bake groups of one source and one target material
// each, and a one-by-one quad that every piece of the test props shares.
class PropBakingTest : public baking::testing::FilterFixture {
protected:
    PropBakingTest() {
        theme->SetName("TestTheme");
        // Bakes are stored under the current theme's name, so the theme has to be in place before
        // a test creates a prop.
        ThemeInfo::SetCurrent(theme, 0);
        for (std::size_t g = 0; g < 2; ++g) {
            sources[g] = std::make_shared<engine::Material>();
            targets[g] = std::make_shared<engine::Material>();
            sources[g]->SetName(g == 0 ? "Wood" : "Glass");
            targets[g]->SetName(g == 0 ? "WoodBaked" : "GlassBaked");
            VertexBakeConfig::BakeGroup group;
            group.sources.push_back({sources[g], false, false, false});
            group.target = {targets[g], true, false, false};
            config->bakeGroups.push_back(group);
        }
        config->SetName("TestPropBake");
        config->OnEnable();
        quad->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
        quad->SetColors(std::vector<engine::Color32>(4, engine::Color32(255, 255, 255, 255)));
        quad->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)));
        // Clockwise seen from above, so the faces agree with the upward normals: (0, 0, 1) x (1,
        // 0, 0) = (0, 1, 0).
        quad->SetTriangles({0, 2, 1, 1, 2, 3});
        quad->RecalculateBounds();
    }

    // Adds a child that draws the shared quad. `position` is relative to the parent, and the
    // returned renderer belongs to the child.
    engine::MeshRenderer* Piece(engine::GameObject& parent, const std::string& name, std::shared_ptr<engine::Material> material,
                                glm::vec3 position = glm::vec3(0.0f)) {
        engine::GameObject* child = engine::GameObject::Create(name, &parent.transform());
        child->transform().SetLocalPosition(position);
        child->AddComponent<engine::MeshFilter>(quad);
        auto* renderer = child->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }

    /// A kiosk at (10, 0, 0): level 0 of wood and glass (and a sign of no bake source), level 1
    /// of wood only, level 2 of wood and glass.
    engine::GameObject* Kiosk(const std::string& name) {
        engine::GameObject* root = engine::GameObject::Create(name);
        // Kept inactive while it is put together: the bake runs in Awake, which must not come
        // before the levels, the pieces and `bakeConfig` are set.
        root->SetActive(false);
        root->transform().SetPosition({10, 0, 0});
        auto* group = root->AddComponent<engine::LODGroup>();
        sign = Piece(*root, "Sign", std::make_shared<engine::Material>());
        group->SetLODs({{0.3f, {Piece(*root, "NearWood", sources[0]), Piece(*root, "NearGlass", sources[1]), sign}},
                        {0.06f, {Piece(*root, "MidWood", sources[0])}},
                        {0.0f, {Piece(*root, "FarWood", sources[0]), Piece(*root, "FarGlass", sources[1])}}});
        root->AddComponent<BakedPropMesh>()->bakeConfig = config;
        root->SetActive(true);  // created: it bakes
        return root;
    }

    // The mesh drawn by the named bake child, or null when the prop has no such child.
    static std::shared_ptr<engine::Mesh> BakedMesh(engine::GameObject& prop, const std::string& child) {
        engine::Transform* bake = prop.transform().Find(child);
        return bake ? bake->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh : nullptr;
    }

    // The current theme is global state, so it is cleared for the next test.
    ~PropBakingTest() override { ThemeInfo::SetCurrent(nullptr, 0); }

    std::shared_ptr<ThemeInfo> theme = std::make_shared<ThemeInfo>();
    // Indexed by bake group in both arrays: 0 is wood, 1 is glass.
    std::shared_ptr<engine::Material> sources[2];
    std::shared_ptr<engine::Material> targets[2];
    std::shared_ptr<VertexBakeConfig> config = std::make_shared<VertexBakeConfig>();
    std::shared_ptr<engine::Mesh> quad = std::make_shared<engine::Mesh>("Quad");
    // The sign of the latest Kiosk(); each call replaces it.
    engine::MeshRenderer* sign = nullptr;
};

TEST_F(PropBakingTest, MergesEachLevelPerTargetMaterialIntoLevelNamedChildren) {
    engine::GameObject* kiosk = Kiosk("Kiosk(Clone)");
    std::optional<VertexBakeConfig::Meshes> stored;
    // The prop was created as "Kiosk(Clone)", yet its bake is found under the name without the
    // suffix.
    ASSERT_TRUE(config->TryGetMeshes("TestTheme", "Kiosk", stored));
    ASSERT_TRUE(stored);
    ASSERT_EQ(6u, stored->size()) << "two groups times three levels";
    // The slot is group + number of groups x level, so glass at level 1 is 1 + 2 x 1 = 3 and glass
    // at level 2 is 5. A level without a group's material keeps its slot, empty, so that later
    // slots do not shift.
    EXPECT_EQ(nullptr, (*stored)[1 + 2 * 1]) << "level 1 has no glass";
    EXPECT_EQ("Kiosk_GlassBaked_LOD2", (*stored)[1 + 2 * 2]->name());

    EXPECT_EQ((*stored)[0], BakedMesh(*kiosk, "WoodBaked_LOD0"));
    EXPECT_EQ((*stored)[1], BakedMesh(*kiosk, "GlassBaked_LOD0"));
    EXPECT_EQ(nullptr, kiosk->transform().Find("GlassBaked_LOD1"));
    // Local position: the prop itself stands at (10, 0, 0), and its bake children must add nothing
    // to that.
    EXPECT_EQ(glm::vec3(0.0f), kiosk->transform().Find("WoodBaked_LOD2")->localPosition());
    // Merged in the prop's own space: the quad keeps its place relative to the prop.
    EXPECT_EQ(glm::vec3(0.0f), (*stored)[0]->bounds().min());

    const auto& lods = kiosk->GetComponent<engine::LODGroup>()->GetLODs();
    ASSERT_EQ(3u, lods.size());
    // The switch height comes from the prop's own group; the bake replaces only the renderers of a
    // level.
    EXPECT_FLOAT_EQ(0.06f, lods[1].screenRelativeTransitionHeight);
    ASSERT_EQ(2u, lods[1].renderers.size());
    EXPECT_EQ(kiosk->transform().Find("WoodBaked_LOD1")->gameObject().GetComponent<engine::MeshRenderer>(),
              lods[1].renderers[0].get());
    EXPECT_EQ(nullptr, lods[1].renderers[1].get()) << "an empty slot leaves an empty entry";
    // The merged pieces stay in the hierarchy with their renderers switched off, or they would be
    // drawn a second time on top of the bake.
    for (const char* name : {"NearWood", "NearGlass", "MidWood", "FarWood", "FarGlass"})
        EXPECT_FALSE(kiosk->transform().Find(name)->gameObject().GetComponent<engine::MeshRenderer>()->enabled()) << name;
    EXPECT_TRUE(sign->enabled()) << "no bake source: it keeps drawing, listed in no level";
    for (const auto& lod : lods)
        for (const auto& r : lod.renderers) EXPECT_NE(sign, r.get());
}

TEST_F(PropBakingTest, SecondCopyTakesTheStoredBakeAndMergesNothing) {
    engine::GameObject* first = Kiosk("Kiosk");
    // Counted after the first copy has baked. An unchanged count after the second shows that
    // "Kiosk(Clone)" found the entry of "Kiosk" and added none of its own.
    const auto entries = config->currentMeshes()->size();
    engine::GameObject* second = Kiosk("Kiosk(Clone)");
    EXPECT_EQ(entries, config->currentMeshes()->size());
    // Glass at level 1 is left out because neither copy has it. The comparison is by pointer, so
    // both copies share one mesh.
    for (const char* name : {"WoodBaked_LOD0", "GlassBaked_LOD0", "WoodBaked_LOD1", "WoodBaked_LOD2", "GlassBaked_LOD2"})
        EXPECT_EQ(BakedMesh(*first, name), BakedMesh(*second, name)) << name;
    // Taking a stored bake does not spare the copy this step: its own pieces still have to be
    // switched off.
    EXPECT_FALSE(second->transform().Find("NearWood")->gameObject().GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(PropBakingTest, PropWithoutBakeSourcesStoresThatItHasNothing) {
    engine::GameObject* root = engine::GameObject::Create("Post");
    root->SetActive(false);
    engine::MeshRenderer* plain = Piece(*root, "Mesh", std::make_shared<engine::Material>());
    root->AddComponent<BakedPropMesh>()->bakeConfig = config;
    root->SetActive(true);
    std::optional<VertexBakeConfig::Meshes> stored;
    // The return value tells whether the prop has a record, the optional whether that record holds
    // meshes. True with an empty optional means it was looked at and has nothing to bake.
    EXPECT_TRUE(config->TryGetMeshes("TestTheme", "Post", stored));
    EXPECT_FALSE(stored);
    EXPECT_TRUE(plain->enabled());
    // The one child is the piece itself, so no bake child was made.
    EXPECT_EQ(1u, root->transform().childCount());
}

TEST(LodFilterNames, LevelNamesEndInLodOneOrTwo) {
    // "_LOD1" is too short to be a level name, while "x_LOD1" just passes. Endings of 0 and 3 are
    // no level names either, so such renderers go to level 0.
    const std::pair<const char*, int> names[] = {
        {"Board_LOD1", 1}, {"Board_LOD2", 2}, {"Board_LOD0", 0}, {"Board_LOD3", 0}, {"_LOD1", 0}, {"x_LOD1", 1}, {"Board", 0}};
    for (const auto& [name, index] : names) {
        EXPECT_EQ(index != 0, LodFilter::IsLodMesh(name)) << name;
        EXPECT_EQ(index, LodFilter::GetLodIndex(name)) << name;
    }
}

TEST_F(PropBakingTest, LodFilterSortsRenderersByNameAndScalesSwitchHeightsBySize) {
    // {size across, range bias, level 0 height, level 1 height}
    const std::array<float, 4> cases[] = {{200, 1, 0.3f, 0.06f}, {200, 0.5f, 0.15f, 0.03f}, {900, 1, 1, 0.2f}, {2000, 1, 1, 0.2f}};
    for (const auto& [size, bias, near, mid] : cases) {
        engine::GameObject* root = engine::GameObject::Create("Tower");
        root->SetActive(false);
        auto* group = root->AddComponent<engine::LODGroup>();
        engine::MeshRenderer* body = Piece(*root, "Body", sources[0]);
        // A quad this wide and deep: its bounds' size vector is `size` long.
        body->transform().SetLocalScale({size / std::sqrt(2.0f), 1, size / std::sqrt(2.0f)});
        engine::MeshRenderer* mid1 = Piece(*root, "Body_LOD1", sources[0]);
        engine::MeshRenderer* far2 = Piece(*root, "Body_LOD2", sources[0]);
        root->AddComponent<LodFilter>()->rangeBias = bias;
        root->SetActive(true);
        // The filter works in Start, which waits for a frame; before this step the group has no
        // levels to check.
        StepFrames(1);
        const auto& lods = group->GetLODs();
        ASSERT_EQ(3u, lods.size());
        EXPECT_NEAR(near, lods[0].screenRelativeTransitionHeight, 1e-4f) << size;
        EXPECT_NEAR(mid, lods[1].screenRelativeTransitionHeight, 1e-4f) << size;
        EXPECT_EQ(0.0f, lods[2].screenRelativeTransitionHeight);
        ASSERT_EQ(1u, lods[0].renderers.size());
        EXPECT_EQ(body, lods[0].renderers[0].get());
        EXPECT_EQ(mid1, lods[1].renderers[0].get());
        EXPECT_EQ(far2, lods[2].renderers[0].get());
    }
}

TEST_F(PropBakingTest, LodFilterLeavesAGroupWithoutLevelNamesAlone) {
    engine::GameObject* root = engine::GameObject::Create("Box");
    auto* group = root->AddComponent<engine::LODGroup>();
    engine::MeshRenderer* body = Piece(*root, "Body", sources[0]);
    group->SetLODs({{0.5f, {body}}});
    root->AddComponent<LodFilter>();
    // The frame lets Start run, so the checks below show that it left the group alone and not that
    // it had yet to act.
    StepFrames(1);
    ASSERT_EQ(1u, group->GetLODs().size());
    EXPECT_EQ(0.5f, group->GetLODs()[0].screenRelativeTransitionHeight);
}

TEST_F(PropBakingTest, SkinnedBakeBindsEveryPieceToItsOwnTransform) {
    engine::GameObject* root = engine::GameObject::Create("Heli");
    root->transform().SetPosition({0, 5, 0});
    engine::MeshRenderer* hull = Piece(*root, "Hull", sources[0]);
    engine::MeshRenderer* rotor = Piece(*root, "Rotor", sources[1], {0, 2, 0});
    engine::GameObject* skin = engine::GameObject::Create("Skin", &root->transform());
    // Inactive until `rootBone` is set and the baker added, so that the baker does not wake on a
    // half-made object.
    skin->SetActive(false);
    auto* skinned = skin->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->rootBone = &root->transform();
    skin->AddComponent<SkinnedMeshBaker>();
    skin->SetActive(true);
    StepFrames(1);

    EXPECT_FALSE(hull->enabled());
    EXPECT_FALSE(rotor->enabled());
    ASSERT_TRUE(skinned->sharedMesh);
    EXPECT_EQ("Skin_SkinBake", skinned->sharedMesh->name());
    // Two quads of 4 vertices: the hull's are 0 to 3, the rotor's 4 to 7.
    EXPECT_EQ(8, skinned->sharedMesh->vertexCount());
    ASSERT_EQ(2u, skinned->bones.size());
    // One bone for each piece, in the same order as the pieces' vertices, so the rotor is bone 1.
    EXPECT_EQ(&rotor->transform(), skinned->bones[1].get());

    // The rotor's piece follows the rotor alone.
    rotor->transform().SetLocalPosition({3, 2, 0});
    engine::Mesh posed("Posed");
    skinned->BakeMesh(posed);
    // The hull stays at the root's (0, 5, 0). The rotor's first corner is at the root plus its new
    // local position, (0, 5, 0) + (3, 2, 0) = (3, 7, 0), though the mesh was merged with the rotor
    // at x = 0.
    EXPECT_EQ(glm::vec3(0, 5, 0), posed.vertices()[0]) << "hull";
    EXPECT_EQ(glm::vec3(3, 7, 0), posed.vertices()[4]) << "rotor";
}

} // namespace
