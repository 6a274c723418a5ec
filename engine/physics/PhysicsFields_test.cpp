/*
 * Writes a small prefab, loads it as a template, instantiates it and checks the copy, which takes
 * the physics fields through their whole path from JSON key to component getter.
 */
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ResourcesTestSupport.h"

namespace engine {
namespace {

using PhysicsFields = testing::ResourcesTest;

TEST_F(PhysicsFields, TemplatesSetPhysicsComponentsAndJointsPointIntoTheirClone) {
    Write("Limb.prefab.json", R"({
        "components": [{"type": "Rigidbody", "mass": 4, "isKinematic": true},
                       {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 3]}],
        "children": [{"name": "Shin", "components": [
            {"type": "Rigidbody"}, {"type": "CharacterJoint", "connectedBody": "", "highTwistLimit": 30}]}]})");
    GameObject* limb = Resources::LoadTemplate("Limb");
    ASSERT_TRUE(limb);
    GameObject* copy = Instantiate(*limb);
    auto* body = copy->GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass(), 4.0f);
    EXPECT_TRUE(body->isKinematic());
    auto* box = copy->GetComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), glm::vec3(1, 2, 3));
    auto* joint = copy->transform().Find("Shin")->gameObject().GetComponent<CharacterJoint>();
    // The expected body is the one fetched from the copy, so a joint still pointing at the
    // template's Rigidbody would fail here even though both bodies hold equal values.
    EXPECT_EQ(joint->connectedBody(), body);
}

} // namespace
} // namespace engine
