#include "engine/animation/SkinBones.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"

namespace engine {
namespace {

class SkinBonesTest : public testing::EngineTest {};

TEST_F(SkinBonesTest, MatricesMoveBoundVerticesWithTheirBones) {
    GameObject* root = GameObject::Create("Rider");
    GameObject* hips = GameObject::Create("Hips");
    hips->transform().SetParent(&root->transform(), false);
    hips->transform().SetLocalPosition({0, 1, 0});

    SkinBones skin;
    skin.bonePaths = {"Hips", "Hips/Missing"};
    // Bound where the hips stand now: the bind pose undoes the bone's bind-time placement.
    skin.bindPoses = {glm::inverse(hips->transform().localToWorldMatrix())};
    skin.rootBonePath = "Hips";
    skin.Bind(root->transform());
    EXPECT_EQ(skin.rootBone(), &hips->transform());
    EXPECT_EQ(skin.bones()[1].get(), nullptr);

    std::vector<glm::mat4> matrices;
    skin.SkinMatrices(root->transform().localToWorldMatrix(), matrices);
    ASSERT_EQ(matrices.size(), 2u);
    const glm::vec4 vertex(0, 1.5f, 0, 1);
    EXPECT_EQ(matrices[0] * vertex, vertex) << "in the bind pose nothing moves";

    hips->transform().SetLocalPosition({0, 1, 2});
    root->transform().SetPosition({10, 0, 0});  // the renderer's own move cancels out
    skin.SkinMatrices(root->transform().localToWorldMatrix(), matrices);
    const glm::vec4 moved = matrices[0] * vertex;
    EXPECT_NEAR(moved.z, 2.0f, 1e-5f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    EXPECT_EQ(matrices[1], glm::mat4(1.0f));
}

} // namespace
} // namespace engine
