/*
 * Checks skinning on a three-vertex mesh with two bones, using positions simple enough to work out
 * by hand. The fixture builds the rig at rest; the tests then move, remove or clone bones and
 * compare baked vertices. The last test runs a frame on the null device and looks at the draw list
 * instead.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"

namespace engine {
namespace {

// The vertices sit at heights 0, 1 and 2: the first follows bone A, the last bone B, and the
// middle one half of each.
class SkinningTest : public testing::EngineTest {
protected:
    SkinningTest() {
        root = GameObject::Create("Rider");
        boneA = GameObject::Create("A", &root->transform());
        boneB = GameObject::Create("B", &root->transform());
        boneB->transform().SetLocalPosition({0, 1, 0});
        mesh = std::make_shared<Mesh>("Arm");
        mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
        mesh->SetTriangles({0, 1, 2});
        BoneWeight a, b, half;
        // No bone index is set here, so vertex 0 relies on the default being bone 0.
        a.weight = {1, 0, 0, 0};
        b.boneIndex = {1, 0, 0, 0};
        b.weight = {1, 0, 0, 0};
        half.boneIndex = {0, 1, 0, 0};
        half.weight = {0.5f, 0.5f, 0, 0};
        mesh->SetBoneWeights({a, half, b});
        // Bind poses: the inverse of each bone's world matrix at rest.
        mesh->SetBindposes({boneA->transform().worldToLocalMatrix(), boneB->transform().worldToLocalMatrix()});
        skin = root->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->bones = {&boneA->transform(), &boneB->transform()};
    }
    // As a member it is constructed before the fixture's constructor body creates any objects.
    NullDevice device;
    GameObject* root = nullptr;
    GameObject* boneA = nullptr;
    GameObject* boneB = nullptr;
    std::shared_ptr<Mesh> mesh;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(SkinningTest, RestPoseIsTheMeshAndBonesMoveTheirVertices) {
    Mesh pose;
    skin->BakeMesh(pose);
    // At rest each bone matrix times its bind pose is the identity, so the vertices come back
    // unchanged.
    EXPECT_EQ(pose.vertices(), mesh->vertices());
    boneB->transform().Translate({1, 0, 0});
    skin->BakeMesh(pose);
    EXPECT_EQ(pose.vertices()[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(pose.vertices()[1], glm::vec3(0.5f, 1, 0));  // half of each bone
    EXPECT_EQ(pose.vertices()[2], glm::vec3(1, 2, 0));
    // The renderer's bounds come from the mesh's stored bounds, so these are computed first.
    mesh->RecalculateBounds();
    // The pose reaches x = 1 here, yet the bounds still end at x = 0.
    EXPECT_EQ(skin->bounds().max(), glm::vec3(0, 2, 0));  // the rest bounds, at the renderer
    root->transform().SetPosition({0, 0, 5});  // the bones follow their parent
    skin->BakeMesh(pose);
    // Bone B now stands at (1, 1, 5). Its bind pose takes 1 off the height of (0, 2, 0), giving
    // (0, 1, 0), and the bone carries that to (1, 2, 5).
    EXPECT_EQ(pose.vertices()[2], glm::vec3(1, 2, 5));
}

TEST_F(SkinningTest, AMissingBoneLeavesItsVerticesAtRestAtTheRenderer) {
    root->transform().SetPosition({0, 0, 5});
    // If this bone were still used, the last vertex would land at (3, 4, 3).
    boneB->transform().SetPosition({3, 3, 3});  // moved, but not bound
    skin->bones = {&boneA->transform(), Ref<Transform>()};
    Mesh pose;
    skin->BakeMesh(pose);
    EXPECT_EQ(pose.vertices()[2], glm::vec3(0, 2, 5)) << "rest pose, carried by the renderer";
    EXPECT_EQ(pose.vertices()[1], glm::vec3(0, 1, 5)) << "half of a bone at rest and half of a missing one";
}

TEST_F(SkinningTest, ClonedRendererSkinsWithTheClonedBones) {
    auto* copy = Instantiate(*root);
    auto* copySkin = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(copySkin->bones.size(), 2u);
    // Cloning must point the bones at the copy's own children; otherwise both renderers would
    // share one pose.
    EXPECT_EQ(copySkin->bones[1].get(), copy->transform().Find("B"));
    copy->transform().Find("B")->Translate({0, 0, 3});
    Mesh pose;
    copySkin->BakeMesh(pose);
    EXPECT_EQ(pose.vertices()[2], glm::vec3(0, 2, 3));
    skin->BakeMesh(pose);
    EXPECT_EQ(pose.vertices()[2], glm::vec3(0, 2, 0));  // the original is untouched
}

TEST_F(SkinningTest, TheNullDeviceCountsSkinnedMeshesWithoutSkinningThem) {
    mesh->RecalculateBounds();
    skin->SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
    auto* copy = Instantiate(*root);  // a second pose of the same shared mesh
    // Moved a little sideways, so the two poses differ while both stay in the camera's view.
    copy->transform().SetPosition({0.5f, 0, 0});
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform().SetPosition({0, 1, -5});
    StepFrames(1);
    const auto& list = device.lastDrawList();
    ASSERT_EQ(list.size(), 2u);
    for (const DrawItem& item : list) {
        EXPECT_EQ(item.mesh, mesh.get()) << "the rest mesh gives the counts";
        ASSERT_NE(item.deformed, nullptr);
        // Deform would have filled this mesh with three vertices; zero shows that it was not
        // called.
        EXPECT_EQ(item.deformed->vertexCount(), 0) << "the pose is never built where nothing is drawn";
    }
    // Both items share the rest mesh, so the identity has to tell the poses apart.
    EXPECT_NE(list[0].identity(), list[1].identity());
    const auto batches = DrawBatch::Split(list);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0].joined) << "two poses of one mesh are joined, never drawn as instances";
    EXPECT_EQ(device.lastFrame().drawCalls, 1);
    // One triangle from each of the two renderers.
    EXPECT_EQ(device.lastFrame().triangles, 2);
}

} // namespace
} // namespace engine
