/*
 * Checks which renderers a camera collects and how the device batches them into draw calls. The
 * first tests call the culling code directly and compare the exact list, covering frustum, layers,
 * distances and LOD levels. The batching tests render through the NullDevice and inspect its draw
 * list and frame counters. Fog factors are checked at the end, without the fixture. Fog and LOD
 * bias are global settings, so the code that changes them also puts them back.
 */
#include "engine/render/Culling.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/LODGroup.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTestScene.h"

namespace engine {
namespace {

using testing::MakeCube;
using testing::MakeMeshObject;

class CullingTest : public testing::EngineTest {
protected:
    CullingTest() {
        cam = GameObject::Create("Cam")->AddComponent<Camera>();
        QualitySettings::lodBias = 1.0f;
    }
    // The bias is static and outlives the fixture, so it is reset here too, even when a test ends
    // early on a failed assertion.
    ~CullingTest() override { QualitySettings::lodBias = 1.0f; }
    // Asks the culling code afresh each time, so a test can change the scene or camera and compare
    // again.
    std::vector<Renderer*> Visible() {
        std::vector<Renderer*> out;
        Culling::CollectVisible(*cam, out);
        return out;
    }
    NullDevice device;
    Camera* cam = nullptr;
    std::shared_ptr<Mesh> cube = MakeCube();
    std::shared_ptr<Material> mat = std::make_shared<Material>();
};

TEST_F(CullingTest, FrustumMaskAndEnabledFlags) {
    // With the default planes at 0.3 and 1000 m, only depth 10 is in range; -10 is behind the
    // camera and 2000 past the far plane.
    auto* front = MakeMeshObject("Front", cube, mat, {0, 0, 10});
    auto* behind = MakeMeshObject("Behind", cube, mat, {0, 0, -10});
    auto* beyondFar = MakeMeshObject("Far", cube, mat, {0, 0, 2000});
    auto* onLayer5 = MakeMeshObject("Layer5", cube, mat, {1, 0, 10}, 5);
    (void)behind;
    (void)beyondFar;
    EXPECT_EQ(Visible(), (std::vector<Renderer*>{front, onLayer5}));
    // Clears bit 5 alone, so the renderer on layer 5 goes and the one on layer 0 stays.
    cam->cullingMask = ~(1u << 5);
    EXPECT_EQ(Visible(), (std::vector<Renderer*>{front}));
    front->SetEnabled(false);
    EXPECT_TRUE(Visible().empty());
    front->SetEnabled(true);
    // The renderer's own enabled flag is still set here; the inactive object alone must take it
    // out.
    front->gameObject().SetActive(false);
    EXPECT_TRUE(Visible().empty());
}

TEST_F(CullingTest, EnabledRenderersKeepTheOrderOfEnablingThroughDisablesCopiesAndDestroys) {
    auto* a = MakeMeshObject("A", cube, mat);
    auto* b = MakeMeshObject("B", cube, mat);
    auto* c = MakeMeshObject("C", cube, mat);
    const auto listed = [] { return Renderer::enabledRenderers(); };
    EXPECT_EQ(listed(), (std::vector<Renderer*>{a, b, c}));
    a->SetEnabled(false);
    b->SetEnabled(false);
    b->SetEnabled(false);  // twice: still out once
    EXPECT_EQ(listed(), (std::vector<Renderer*>{c}));
    // Enabling again appends to the end, so b now follows c although it was created first.
    b->SetEnabled(true);
    auto* copy = Instantiate(*c);  // a copy is listed on its own, after its original
    EXPECT_EQ(listed(), (std::vector<Renderer*>{c, b, copy}));
    // Removes c from the front of the list at once, which shifts b and copy forward; the later
    // disable of b checks that it is still found.
    DestroyImmediate(&c->gameObject());
    a->SetEnabled(true);
    EXPECT_EQ(listed(), (std::vector<Renderer*>{b, copy, a})) << "a renderer moved by the close-up leaves from its new place";
    b->SetEnabled(false);
    EXPECT_EQ(listed(), (std::vector<Renderer*>{copy, a}));
}

TEST_F(CullingTest, PerLayerCullDistances) {
    auto* near3 = MakeMeshObject("Near", cube, mat, {0, 0, 20}, 3);
    auto* far3 = MakeMeshObject("FarSameLayer", cube, mat, {0, 0, 60}, 3);
    auto* far0 = MakeMeshObject("FarOtherLayer", cube, mat, {0, 0, 60}, 0);
    // Only layer 3 gets a limit. Layer 0 keeps 0, meaning none, so its renderer at 60 m is still
    // drawn while the one on layer 3 is not.
    cam->layerCullDistances[3] = 50.0f;
    EXPECT_EQ(Visible(), (std::vector<Renderer*>{near3, far0}));
    // Planar distance: 45 m ahead and 30 m aside is within 50; straight-line it is 54 m.
    far3->transform().SetPosition({30, 0, 45});
    EXPECT_EQ(Visible().size(), 3u);
    // The straight line is sqrt(30² + 45²), about 54.1 m, which exceeds 50 and drops the renderer
    // that the planar measure let through.
    cam->layerCullSpherical = true;
    EXPECT_EQ(Visible(), (std::vector<Renderer*>{near3, far0}));
}

TEST_F(CullingTest, LodChoiceByScreenHeightAndBias) {
    auto* root = GameObject::Create("Prop");
    auto* lod0 = MakeMeshObject("Prop_LOD0", cube, mat);
    auto* lod1 = MakeMeshObject("Prop_LOD1", cube, mat);
    lod0->transform().SetParent(&root->transform());
    lod1->transform().SetParent(&root->transform());
    auto* group = root->AddComponent<LODGroup>();
    // Each level pairs the least relative height at which it is used with its renderers; below
    // 0.06 neither is drawn.
    group->SetLODs({{0.3f, {lod0}}, {0.06f, {lod1}}});
    group->size = 2.0f;
    cam->fieldOfView = 90.0f;  // screen height at distance d is 2d
    // relative height = 2 / (2 d): 0.5 at 2 m, 0.1 at 10 m, 0.04 at 25 m.
    struct Case {
        float distance;
        float bias;
        int lod;
    };
    // The bias multiplies the relative height: at 10 m, 0.1 × 3 reaches 0.3 and gives level 0; at
    // 25 m, 0.04 × 2 = 0.08 clears 0.06 and gives level 1. A level of -1 means nothing is drawn.
    for (const Case& c : {Case{2, 1, 0}, Case{10, 1, 1}, Case{25, 1, -1}, Case{10, 3, 0}, Case{25, 2, 1}}) {
        QualitySettings::lodBias = c.bias;
        root->transform().SetPosition({0, 0, c.distance});
        EXPECT_EQ(group->SelectLOD(*cam), c.lod) << "distance " << c.distance << " bias " << c.bias;
        // Checks that the collected list agrees with the chosen level, since the choice alone
        // would not show that the other level is hidden.
        const auto v = Visible();
        EXPECT_EQ(std::count(v.begin(), v.end(), lod0), c.lod == 0 ? 1 : 0);
        EXPECT_EQ(std::count(v.begin(), v.end(), lod1), c.lod == 1 ? 1 : 0);
    }
    QualitySettings::lodBias = 1.0f;
    // At 2 m the relative height is 0.5, which would choose level 0, so getting 1 shows that the
    // forced level wins.
    group->ForceLOD(1);
    root->transform().SetPosition({0, 0, 2});
    EXPECT_EQ(group->SelectLOD(*cam), 1);
}

TEST_F(CullingTest, RendererSharedByTwoLevelsDrawsWhenEitherIsChosen) {
    auto* root = GameObject::Create("Prop");
    auto* shared = MakeMeshObject("Trunk", cube, mat);
    auto* detail = MakeMeshObject("Leaves", cube, mat);
    shared->transform().SetParent(&root->transform());
    detail->transform().SetParent(&root->transform());
    auto* group = root->AddComponent<LODGroup>();
    // The shared renderer is in both levels, so whichever is chosen, the other one also marks it
    // as hidden.
    group->SetLODs({{0.3f, {shared, detail}}, {0.06f, {shared}}});
    group->size = 2.0f;
    cam->fieldOfView = 90.0f;
    // Near: level 0 (both); farther: level 1 (the shared one only, though level 0 also has
    // it); beyond: nothing, and back near: both again.
    struct Case {
        float distance;
        std::vector<Renderer*> visible;
    };
    // The last case repeats the first to show that marks left by earlier passes do not keep a
    // renderer hidden.
    for (const Case& c : {Case{2, {shared, detail}}, Case{10, {shared}}, Case{25, {}}, Case{2, {shared, detail}}}) {
        root->transform().SetPosition({0, 0, c.distance});
        EXPECT_EQ(Visible(), c.visible) << "distance " << c.distance;
    }
}

TEST_F(CullingTest, LodGroupSurvivesInstantiateWithItsOwnRenderers) {
    auto* root = GameObject::Create("Prop");
    auto* lod0 = MakeMeshObject("A", cube, mat);
    lod0->transform().SetParent(&root->transform());
    root->AddComponent<LODGroup>()->SetLODs({{0.5f, {lod0}}});
    auto* copy = Instantiate(*root);
    const auto& lods = copy->GetComponent<LODGroup>()->GetLODs();
    ASSERT_EQ(lods.size(), 1u);
    // The copied group must point at the copy's own child; if it kept the original's renderer,
    // choosing a level on one prop would hide or show parts of the other.
    EXPECT_NE(lods[0].renderers[0].get(), lod0);
    EXPECT_EQ(&lods[0].renderers[0]->gameObject(), &copy->transform().GetChild(0)->gameObject());
}

TEST_F(CullingTest, DrawListBatchesOpaqueByMaterialAndSortsBlendedBackToFront) {
    // Objects are created with materials and depths interleaved, so creation order cannot pass for
    // the sorted order.
    auto other = std::make_shared<Material>("Unlit/Texture");
    auto glass = std::make_shared<Material>("Transparent/Unlit");
    auto* a = MakeMeshObject("A", cube, mat, {0, 0, 10});
    auto* g1 = MakeMeshObject("GlassNear", cube, glass, {0, 0, 5});
    auto* b = MakeMeshObject("B", cube, other, {1, 0, 10});
    auto* g2 = MakeMeshObject("GlassFar", cube, glass, {0, 0, 30});
    auto* c = MakeMeshObject("C", cube, mat, {2, 0, 10});
    cam->Render();
    std::vector<Renderer*> order;
    for (const DrawItem& item : device.lastDrawList()) order.push_back(item.renderer);
    // Opaque grouped by shader kind then material; then blended far to near.
    EXPECT_EQ(order, (std::vector<Renderer*>{a, c, b, g2, g1}));
    EXPECT_EQ(device.lastFrame().drawCalls, 0);  // a manual render is not a frame
    StepFrames(1);
    // Five renderers make four calls: the pair a and c, then b, then each glass cube by itself.
    EXPECT_EQ(device.lastFrame().drawCalls, 4);  // a and c: one cube drawn twice, instanced
    // The materials in order are mat, other and glass; the two glass cubes follow each other and
    // need no further change.
    EXPECT_EQ(device.lastFrame().materialChanges, 3);
    // Instancing saves calls, not triangles: all five cubes count, at 12 triangles each.
    EXPECT_EQ(device.lastFrame().triangles, 5 * 12);
}

TEST_F(CullingTest, CopiesOfOneOpaqueMeshAndMaterialAreOneInstancedDraw) {
    auto quad = std::make_shared<Mesh>("Quad");
    // Despite its name this mesh is a single triangle, which is the 1 in the triangle sum below.
    quad->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    quad->SetTriangles({0, 1, 2});
    quad->RecalculateBounds();
    auto glass = std::make_shared<Material>("Transparent/Unlit");
    std::vector<Renderer*> cubes;
    for (float x : {-2.0f, 0.0f, 2.0f}) cubes.push_back(MakeMeshObject("Cube", cube, mat, {x, 0, 10}));
    auto red = std::make_shared<Material>();
    red->SetColor(Color::red());
    MakeMeshObject("Quad", quad, red, {0, 1, 10});
    MakeMeshObject("GlassA", cube, glass, {0, 0, 20});
    MakeMeshObject("GlassB", cube, glass, {0, 0, 30});
    StepFrames(1);
    // The cubes are one call; the quad (another material) its own; blended copies stay apart.
    EXPECT_EQ(device.lastFrame().drawCalls, 4);
    // Three cubes, the single triangle and two glass cubes: 36 + 1 + 24 = 61.
    EXPECT_EQ(device.lastFrame().triangles, 3 * 12 + 1 + 2 * 12);
    const auto& list = device.lastDrawList();
    const auto batches = DrawBatch::Split(list);
    ASSERT_EQ(batches.size(), 4u);
    std::vector<Renderer*> instanced;
    std::vector<float> places;
    // A batch is a range of the draw list, given by its first index and count. The count test in
    // the loop condition skips single draws, so only the instanced cubes are gathered.
    for (const DrawBatch& b : batches)
        for (std::size_t i = b.first; b.count > 1 && i < b.first + b.count; ++i) {
            instanced.push_back(list[i].renderer);
            // The fourth column of the model matrix holds the translation, so this is the cube's x
            // position.
            places.push_back(list[i].model[3].x);
        }
    // Both lists are sorted because the order inside a batch is not under test, only its members.
    std::sort(instanced.begin(), instanced.end());
    std::sort(cubes.begin(), cubes.end());
    EXPECT_EQ(instanced, cubes);
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<float>{-2, 0, 2})) << "each instance keeps its own place";
}

TEST_F(CullingTest, RenderersOwnCopiesOfAMaterialShareACallWhileTheyLookTheSame) {
    // Separate material objects with equal settings: sharing a call must depend on what they hold,
    // not on being the same object.
    auto copyA = std::make_shared<Material>(*mat);
    auto copyB = std::make_shared<Material>(*mat);
    auto tinted = std::make_shared<Material>(*mat);
    tinted->SetColor(Color::red());
    MakeMeshObject("A", cube, copyA, {-1, 0, 10});
    MakeMeshObject("B", cube, copyB, {1, 0, 10});
    MakeMeshObject("Tinted", cube, tinted, {0, 1, 10});
    StepFrames(1);
    EXPECT_EQ(device.lastFrame().drawCalls, 2);  // A and B together, the tinted one apart
    // The tinted cube costs its own call but adds the same 12 triangles, so the sum is 36.
    EXPECT_EQ(device.lastFrame().triangles, 3 * 12);
}

TEST(FogTest, FogFactorByMode) {
    // Starts from the defaults, with fog off, whatever ran before; the reset at the end does the
    // same for later tests.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1000), 1.0f);  // fog off
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 75;
    RenderSettings::fogEndDistance = 350;
    EXPECT_EQ(RenderSettings::FogFactor(50), 1.0f);
    // Linear fog falls from 1 at 75 to 0 at 350, so halfway gives (350 - 212.5) / 275 = 0.5.
    EXPECT_NEAR(RenderSettings::FogFactor(212.5f), 0.5f, 1e-6f);
    EXPECT_EQ(RenderSettings::FogFactor(400), 0.0f);
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.01f;
    // Density times distance is 0.01 × 100 = 1, hence exp(-1).
    EXPECT_NEAR(RenderSettings::FogFactor(100), std::exp(-1.0f), 1e-6f);
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // The product is squared before the exponent: (0.01 × 200)² = 4.
    EXPECT_NEAR(RenderSettings::FogFactor(200), std::exp(-4.0f), 1e-6f);
    RenderSettings::Reset();
}

} // namespace
} // namespace engine
