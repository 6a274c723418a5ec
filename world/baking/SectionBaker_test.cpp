// Section baking on small hand-made sections: which renderers merge, chunking along z, the
// store's reuse by a second copy of a section, and the theme re-dressing.
#include "world/SectionBaker.h"

#include "world/ThemeInfo.h"
#include "world/VertexBakeConfig.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"
#include "world/baking/BakedPropMesh.h"
#include "world/baking/BakingTestSupport.h"
#include "world/baking/ContentStreet.h"
#include "world/baking/TestCacheFolder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "world/baking/VertexFilter.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Sets up what a section bake needs: one bake group from material "Street" to "StreetBaked", a
// loaded theme, and a WorldBuilder published as the instance. The pieces share one four-vertex
// quad, so an expected vertex count is four times the number of pieces merged.
class SectionBakerTest : public baking::testing::FilterFixture {
protected:
    SectionBakerTest() {
        ThemeInfo::SetCurrent(nullptr, 0);
        source->SetName("Street");
        target->SetName("StreetBaked");
        config->SetName("TestBake");
        VertexBakeConfig::BakeGroup group;
        group.sources.push_back({source, true, false, false});
        group.target = {target, true, false, false};
        config->bakeGroups.push_back(group);
        config->OnEnable();
        config->Load("TestTheme");
        engine::GameObject* holder = engine::GameObject::Create("WorldBuilder");
        holder->SetActive(false);  // no street of its own: only its bake settings are used
        builder = holder->AddComponent<WorldBuilder>();
        builder->bakeConfig = config;
        WorldBuilder::instance = builder;
        // A unit square lying in the xz plane. No normals or colours are set, so a test that needs
        // them has to add them.
        quad->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
        quad->SetTriangles({0, 2, 1, 1, 2, 3});
        quad->RecalculateBounds();
    }
    // The instance is static and would still point at this test's builder when the next test
    // starts.
    ~SectionBakerTest() override { WorldBuilder::instance = nullptr; }

    engine::MeshRenderer* AddMesh(engine::GameObject& parent, float z, std::shared_ptr<engine::Material> material) {
        engine::GameObject* child = engine::GameObject::Create("Piece", &parent.transform());
        child->transform().SetLocalPosition({0, 0, z});
        child->AddComponent<engine::MeshFilter>(quad);
        auto* renderer = child->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }
    /// A section "Block(Clone)" with pieces at `zs` under "Meshes_Kerb", and one source piece
    /// under "Decor", which is not baked.
    WorldSection& MakeSection(const std::vector<float>& zs) {
        // The test on merging expects a mesh name starting with "Block.", so the "(Clone)" suffix
        // is dropped. Two sections made here therefore share one name in the store.
        engine::GameObject* root = engine::GameObject::Create("Block(Clone)");
        engine::GameObject* meshes = engine::GameObject::Create("Meshes_Kerb", &root->transform());
        // The pieces have to exist before WorldSection is added, because adding it runs the bake
        // at once.
        for (float z : zs) AddMesh(*meshes, z, source);
        decor = AddMesh(*engine::GameObject::Create("Decor", &root->transform()), 0, source);
        return *root->AddComponent<WorldSection>();  // set-up bakes it
    }
    // Looks up "Bake_0", "Bake_1" and so on until a name is missing, so the length of the result
    // is also the number of bake objects. An object without a mesh counts as -1, which no expected
    // list contains.
    static std::vector<int> BakeVertexCounts(const WorldSection& section) {
        std::vector<int> counts;
        for (int i = 0;; ++i) {
            engine::Transform* bake = section.transform().Find("Bake_" + std::to_string(i));
            if (!bake) return counts;
            const auto* filter = bake->gameObject().GetComponent<engine::MeshFilter>();
            counts.push_back(filter && filter->sharedMesh ? filter->sharedMesh->vertexCount() : -1);
        }
    }

    std::shared_ptr<engine::Material> source = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> target = std::make_shared<engine::Material>();
    std::shared_ptr<VertexBakeConfig> config = std::make_shared<VertexBakeConfig>();
    std::shared_ptr<engine::Mesh> quad = std::make_shared<engine::Mesh>("Quad");
    WorldBuilder* builder = nullptr;
    // Set by MakeSection and overwritten by its next call, so it belongs to the section made last.
    engine::MeshRenderer* decor = nullptr;
};

TEST(SectionBakerNames, OrdinalPrefixAndSuffixTests) {
    EXPECT_TRUE(SectionBaker::StringStartsWith("Meshes", "Meshes"));
    EXPECT_TRUE(SectionBaker::StringStartsWith("Meshes_Left", "Meshes"));
    EXPECT_FALSE(SectionBaker::StringStartsWith("meshes", "Meshes"));
    EXPECT_TRUE(SectionBaker::StringStartsWith("x", ""));
    // A suffix longer than the text must give false, not a read before its start.
    EXPECT_FALSE(SectionBaker::StringEndsWith("A", "(Clone)"));
    EXPECT_TRUE(SectionBaker::StringEndsWith("Block(Clone)", "(Clone)"));
}

TEST(SectionBakerChunks, ChunkCountCoversTheKeySpan) {
    // A chunk covers a span of up to 150, the end included: 150 still fits one chunk and 150.5
    // needs two. A span of zero still gets one chunk. The keys start at 10 to show that the
    // difference counts, not the position.
    const std::pair<float, int> spans[] = {{0, 1}, {150, 1}, {150.5f, 2}, {300, 2}, {300.5f, 3}};
    for (const auto& [span, chunks] : spans) EXPECT_EQ(chunks, SectionBaker::ChunkCount(10, 10 + span)) << span;
}

// Three quads give 12 vertices, and their span of 10 stays within one chunk. The Decor piece has
// the same source material, so it is left out for its parent's name alone.
TEST_F(SectionBakerTest, MergesSourceRenderersOfBakedChildrenIntoOneMesh) {
    WorldSection& section = MakeSection({0, 5, 10});
    EXPECT_TRUE(section.lightingBaked);
    EXPECT_EQ((std::vector<int>{12}), BakeVertexCounts(section));
    for (auto* renderer : section.transform().Find("Meshes_Kerb")->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        EXPECT_FALSE(renderer->enabled());
    EXPECT_TRUE(decor->enabled()) << "only Meshes, Bumps, Road and Animated children are baked";
    const auto* bake = section.transform().Find("Bake_0")->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(target, bake->sharedMaterial());
    EXPECT_EQ(engine::ShadowCastingMode::Off, bake->shadowCastingMode);
    // The mesh name is made of the section's name, the target material's name and the chunk index.
    EXPECT_EQ("Block.StreetBaked_0", section.transform().Find("Bake_0")->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh->name());
}

// Pieces are dealt out by count, not by where they lie: ten over three chunks rounds up to four
// each, and the last chunk takes the two that remain.
TEST_F(SectionBakerTest, ChunksSplitEntriesIntoEqualCounts) {
    // Ten pieces spanning 451 m: three chunks of 4, 4 and 2 pieces (4 vertices each).
    std::vector<float> zs;
    for (int i = 0; i < 10; ++i) zs.push_back(static_cast<float>(i) * 50.0f);
    EXPECT_EQ((std::vector<int>{16, 16, 8}), BakeVertexCounts(MakeSection(zs)));
}

TEST_F(SectionBakerTest, SecondCopyTakesTheStoredBake) {
    WorldSection& first = MakeSection({0, 5});
    WorldSection& second = MakeSection({0, 5, 10});  // same name: the store's bake is used as is
    const auto mesh = [](const WorldSection& s) {
        return s.transform().Find("Bake_0")->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh;
    };
    // Compares pointers: both copies show the very same mesh, not two equal ones.
    EXPECT_EQ(mesh(first), mesh(second));
    // Two pieces of four vertices come from the first copy. A bake of the second copy's own three
    // pieces would give 12.
    EXPECT_EQ((std::vector<int>{8}), BakeVertexCounts(second));
}

TEST_F(SectionBakerTest, RegenerateNeedsEveryBakeOfTheNewTheme) {
    WorldSection& section = MakeSection({0});
    config->Load("OtherTheme");
    // No section was baked under this theme, so the store has nothing to hand out and the call
    // must fail without touching the present bake.
    EXPECT_FALSE(SectionBaker::TryRegenerate(section));
    EXPECT_EQ((std::vector<int>{4}), BakeVertexCounts(section)) << "untouched";
    // The bake made at set-up is still in the store after the other theme was loaded, so going
    // back succeeds.
    config->Load("TestTheme");
    EXPECT_TRUE(SectionBaker::TryRegenerate(section));
}

// Takes one section through a theme change and back. The other theme has one bake more than the
// first, so the way there must add an object and the way back must remove one.
TEST_F(SectionBakerTest, RedressingKeepsTheBakeObjectsAndSwapsTheirMeshes) {
    const auto meshOf = [](const WorldSection& s, const char* bake) {
        return s.transform().Find(bake)->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh;
    };
    WorldSection& pooled = MakeSection({0});
    const engine::Transform* bake0 = pooled.transform().Find("Bake_0");
    const auto firstTheme = meshOf(pooled, "Bake_0");
    config->Load("OtherTheme");
    // Baking this namesake fills the store for the other theme, which is where `pooled` gets its
    // meshes below. The pieces lie 400 apart, too far for one chunk of 150.
    const WorldSection& other = MakeSection({0, 400});  // two chunks in the other theme

    SectionBaker::ThemeTearDown(pooled);
    EXPECT_EQ(nullptr, meshOf(pooled, "Bake_0")) << "the old theme's mesh is let go";
    ASSERT_TRUE(SectionBaker::TryRegenerate(pooled));
    EXPECT_EQ(bake0, pooled.transform().Find("Bake_0")) << "the object is kept";
    EXPECT_EQ(meshOf(other, "Bake_0"), meshOf(pooled, "Bake_0"));
    EXPECT_EQ(meshOf(other, "Bake_1"), meshOf(pooled, "Bake_1")) << "a missing object is made";

    config->Load("TestTheme");
    // This time no ThemeTearDown comes first, so the regeneration has to replace meshes that are
    // still assigned.
    ASSERT_TRUE(SectionBaker::TryRegenerate(pooled));
    EXPECT_EQ(bake0, pooled.transform().Find("Bake_0"));
    // `firstTheme` has kept the mesh alive, so an equal pointer means the stored mesh itself came
    // back and not a new one at the same address.
    EXPECT_EQ(firstTheme, meshOf(pooled, "Bake_0"));
    EXPECT_EQ((std::vector<int>{4}), BakeVertexCounts(pooled)) << "the object left over goes";
}

} // namespace

namespace {

/// The authored street ahead of a camera at its start, drawn by the null renderer.
class ContentStreetTest : public engine::testing::EngineTest {
protected:
    // The old root is saved before the body replaces it, so that the destructor can put it back.
    ContentStreetTest() : previous(engine::Resources::root()) {
        baking::testing::UseTestCacheFolder();
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        // The filter rules are kept for the whole process; without the reset, ones read under
        // another root would be used here.
        VertexFilter::Reset();
        ThemeInfo::SetCurrent(nullptr, 0);
    }
    ~ContentStreetTest() override {
        VertexFilter::Reset();
        engine::Resources::SetRoot(previous);
    }
    // Builds the street, checks its enabled renderers when `bake` is set, and returns the counts
    // of its last frame. The street is a local, so it is gone before the next call builds another.
    engine::RenderStats Frame(bool bake) {
        baking::testing::ContentStreet street(engine, bake);
        for (engine::Renderer* renderer : engine::Renderer::enabledRenderers()) {
            // No static piece of a baked section draws on its own any more.
            engine::Transform* piece = &renderer->transform();
            while (piece->parent() && !piece->parent()->gameObject().GetComponent<WorldSection>()) piece = piece->parent();
            // The walk stops at a section's direct child, or at a root object when there is no
            // section above. The parent is null in the second case, and such renderers are not
            // checked.
            if (bake && piece->parent() && SectionBaker::StringStartsWith(piece->gameObject().name(), "Meshes"))
                ADD_FAILURE() << piece->gameObject().name() << " still draws";
            // Nor a piece of a baked prop: only the prop's bake objects draw.
            const auto* prop = renderer->gameObject().GetComponentInParent<BakedPropMesh>();
            if (bake && prop && renderer->sharedMaterial() && renderer->sharedMaterial()->name() == "Street")
                ADD_FAILURE() << prop->gameObject().name() << "/" << renderer->gameObject().name() << " still draws";
        }
        return street.lastFrame();
    }
    std::filesystem::path previous;
};

TEST_F(ContentStreetTest, BakedSectionsDrawTheirStaticPiecesAsTheirBakes) {
    const engine::RenderStats unbaked = Frame(false);
    const engine::RenderStats baked = Frame(true);
    std::cout << "street per frame: " << unbaked.drawCalls << " draw calls of " << unbaked.visibleRenderers
              << " renderers unbaked, " << baked.drawCalls << " of " << baked.visibleRenderers << " baked\n";
    // Without this, a baked street that draws nothing would pass the comparison below.
    EXPECT_GT(baked.drawCalls, 0);
    // Fewer, bigger meshes. (The calls may not drop: copies of one unbaked piece are already
    // drawn as one instanced call.)
    EXPECT_LT(baked.visibleRenderers, unbaked.visibleRenderers);
}

} // namespace
