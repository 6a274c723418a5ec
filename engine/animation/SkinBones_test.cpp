/*
 * Checks path lookup and bind poses on a two-object skeleton by redoing the renderer's matrix
 * product by hand. The root's transform doubles as the mesh's.
 */
#include "engine/animation/SkinBones.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"

namespace engine {
namespace {

class SkinBonesTest : public testing::EngineTest {};

TEST_F(SkinBonesTest, BonesByPathAndBindPosesThatHoldTheMeshStill) {
    GameObject* root = GameObject::Create("Rider");
    root->transform().SetPosition({10, 0, 0});
    GameObject* hips = GameObject::Create("Hips");
    hips->transform().SetParent(&root->transform(), false);
    hips->transform().SetLocalPosition({0, 1, 0});

    SkinBones skin;
    // One path that resolves, one that does not, and the root itself.
    skin.bonePaths = {"Hips", "Hips/Missing", ""};
    skin.rootBonePath = "Hips";
    skin.Bind(root->transform());
    EXPECT_EQ(skin.rootBone().get(), &hips->transform());
    EXPECT_EQ(skin.bones()[1].get(), nullptr);
    EXPECT_EQ(skin.bones()[2].get(), &root->transform());

    const std::vector<glm::mat4> poses = SkinBones::BindPoses(skin.bones(), root->transform());
    ASSERT_EQ(poses.size(), 3u);
    // The renderer's skinning: bone.localToWorld × bindPose × vertex, against the mesh's own
    // placement mesh.localToWorld × vertex.
    const glm::vec4 vertex(0, 1.5f, 0, 1);
    // Reads the bone's matrix at each call while `poses` stays as taken, so a later bone move
    // shows up in the result.
    auto skinned = [&](std::size_t bone) { return skin.bones()[0]->localToWorldMatrix() * poses[bone] * vertex; };
    const glm::vec4 rest = root->transform().localToWorldMatrix() * vertex;
    EXPECT_NEAR(glm::distance(skinned(0), rest), 0.0f, 1e-5f) << "in the bind pose nothing moves";

    hips->transform().SetLocalPosition({0, 1, 2});
    // The vertex sits 0.5 above the hips in the bind pose; moving the hips 2 along z carries it
    // from (10, 1.5, 0) to (10, 1.5, 2).
    EXPECT_NEAR(glm::distance(skinned(0), rest + glm::vec4(0, 0, 2, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(poses[1], glm::mat4(1.0f));
}

} // namespace
} // namespace engine
