/*
 * Pins down the behaviour of three helpers: vector and number functions, the switch of limbs
 * between animated and simulated, and the cap on how many models show their detailed mesh. The
 * first needs no engine; the other two build small scenes on the engine fixture. The cap keeps its
 * count and the rider's transform in static members, so its fixture sets them before each test and
 * drops the rider afterwards.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "core/InstanceLimit.h"
#include "core/MathTools.h"
#include "core/PhysicsTools.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

TEST(MathTools, AngleSignedAndAbsMax) {
    // The sign follows the cross product against the axis: x cross z is -y, opposite to the given
    // +y, hence -90; swapping the two vectors gives +90.
    EXPECT_NEAR(MathTools::AngleSigned({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
    EXPECT_NEAR(MathTools::AngleSigned({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    // The value of larger magnitude comes back with its sign, so -3 beats 2; on a tie, as with 2
    // and -2, the second argument wins.
    EXPECT_EQ(MathTools::AbsMax(-3, 2), -3);
    EXPECT_EQ(MathTools::AbsMax(2, -2), -2);
    // The result is random, so the properties are checked over 100 draws: unit length and no
    // negative component.
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 v = MathTools::RandomVector3();
        EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
        EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.z >= 0);
    }
}

class PhysicsToolsTest : public engine::testing::EngineTest {};

TEST_F(PhysicsToolsTest, SetLimbStateSwitchesEveryLimbBetweenAnimatedAndSimulated) {
    std::vector<engine::Rigidbody*> limbs;
    for (const char* name : {"Arm", "Leg"}) {
        engine::GameObject* limb = engine::GameObject::Create(name);
        limb->AddComponent<engine::BoxCollider>();
        limbs.push_back(limb->AddComponent<engine::Rigidbody>());
    }
    // A null entry in the list must be passed over; the loop below therefore checks only the first
    // two.
    limbs.push_back(nullptr);
    PhysicsTools::SetLimbState(limbs, false, {0, 2, 5}, true, true);
    for (int i = 0; i < 2; ++i) {
        const engine::Rigidbody& limb = *limbs[i];
        EXPECT_FALSE(limb.isKinematic());
        EXPECT_TRUE(limb.detectCollisions());
        EXPECT_TRUE(limb.gameObject().GetComponent<engine::BoxCollider>()->enabled());
        EXPECT_EQ(limb.interpolation(), engine::Rigidbody::Interpolation::Interpolate);
        EXPECT_EQ(limb.velocity(), glm::vec3(0, 2, 5));
    }
    // The overload for a single limb, with the flags turned round, must undo what the list call
    // set.
    PhysicsTools::SetLimbState(*limbs[0], true, {}, false, false);
    EXPECT_TRUE(limbs[0]->isKinematic());
    EXPECT_FALSE(limbs[0]->detectCollisions());
    EXPECT_FALSE(limbs[0]->gameObject().GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(limbs[0]->interpolation(), engine::Rigidbody::Interpolation::None);
}

/// Models with "Body/Mesh" and "Body/LOD" along the street, and a rider pelvis at z = 0.
class InstanceLimitTest : public engine::testing::EngineTest {
protected:
    InstanceLimitTest() {
        // Static values left by the previous test would take up slots or point at destroyed
        // objects.
        InstanceLimit::count = 0;
        InstanceLimit::furthestShown = nullptr;
        InstanceLimit::closestNonShown = nullptr;
        pelvis = engine::GameObject::Create("Pelvis");
        InstanceLimit::riderPelvis = &pelvis->transform();
    }
    // Cleared before the base class takes the engine down, so the static pointer does not outlast
    // the pelvis.
    ~InstanceLimitTest() override { InstanceLimit::riderPelvis = nullptr; }
    engine::GameObject* Model(float z) {
        engine::GameObject* model = engine::GameObject::Create("Car");
        // Kept inactive while it is built, so the component finds its position and both children
        // in place when a test activates it.
        model->SetActive(false);
        model->transform().SetPosition({0, 0, z});
        engine::GameObject* body = engine::GameObject::Create("Body", &model->transform());
        engine::GameObject::Create("Mesh", &body->transform());
        engine::GameObject::Create("LOD", &body->transform());
        model->AddComponent<InstanceLimit>();
        models.push_back(model);
        return model;
    }
    // Not the opposite of `Cheap`: with both children on, as they are before the component
    // chooses, both functions return false. `activeSelf` reads the child's own switch, whatever
    // the parent's state.
    static bool Detailed(engine::GameObject* model) {
        return model->transform().Find("Body/Mesh")->gameObject().activeSelf() &&
               !model->transform().Find("Body/LOD")->gameObject().activeSelf();
    }
    static bool Cheap(engine::GameObject* model) {
        return !model->transform().Find("Body/Mesh")->gameObject().activeSelf() &&
               model->transform().Find("Body/LOD")->gameObject().activeSelf();
    }
    static bool Shown(engine::GameObject* model) { return model->GetComponent<InstanceLimit>()->shown; }
    engine::GameObject* pelvis = nullptr;
    std::vector<engine::GameObject*> models;
};

TEST_F(InstanceLimitTest, TheEleventhWaitsForASlotAndTakesTheFreedOne) {
    // The ten stand at z = 10, 15 and so on up to 55 and fill the cap. The eleventh at 20.5 is
    // nearer than seven of them, yet starts cheap because no slot is free.
    for (int i = 0; i < 10; ++i) Model(10.0f + 5 * i)->SetActive(true);
    engine::GameObject* eleventh = Model(20.5f);
    eleventh->SetActive(true);
    EXPECT_EQ(InstanceLimit::count, 10);
    EXPECT_TRUE(Cheap(eleventh));

    // The farthest detailed one (z = 55) gives its slot up and the nearer cheap one takes it
    // (in the same frame or the next, as the instances' order has it).
    StepFrames(2);
    EXPECT_TRUE(Cheap(models[9]));
    EXPECT_FALSE(Shown(models[9]));
    EXPECT_TRUE(Detailed(eleventh));
    EXPECT_TRUE(Shown(eleventh));
    EXPECT_EQ(InstanceLimit::count, 10);
    StepFrames(3);
    EXPECT_TRUE(Cheap(models[9])) << "the farther one waits while the cap holds";

    // Disabling a detailed one frees its slot.
    models[0]->SetActive(false);
    // 10 minus the disabled one; no frame is stepped, so the slot is given back at once.
    EXPECT_EQ(InstanceLimit::count, 9);
}

TEST_F(InstanceLimitTest, SlotsFollowTheRiderAlongTheStreet) {
    engine::GameObject* behind = Model(-5);
    behind->SetActive(true);
    EXPECT_TRUE(Detailed(behind)) << "behind the rider: detailed, without a slot";
    EXPECT_FALSE(Shown(behind));
    EXPECT_EQ(InstanceLimit::count, 0);

    // No slot is taken at this point, so it is the distance of 150 and not the cap that keeps this
    // one cheap.
    engine::GameObject* far = Model(150);
    far->SetActive(true);
    EXPECT_TRUE(Cheap(far));

    engine::GameObject* level = Model(10);
    level->SetActive(true);
    EXPECT_TRUE(Shown(level));
    pelvis->transform().SetPosition({0, 0, 10});
    StepFrames(1);
    EXPECT_TRUE(Shown(level)) << "exactly at the rider's z: keeps its slot";
    // The slot is lost only once the rider's z is greater than the model's: 10 against 10 keeps
    // it, 10.5 against 10 frees it.
    pelvis->transform().SetPosition({0, 0, 10.5f});
    StepFrames(1);
    EXPECT_FALSE(Shown(level)) << "just behind: frees the slot";
    EXPECT_TRUE(Detailed(level)) << "and keeps its look";
    EXPECT_EQ(InstanceLimit::count, 0);
}

TEST_F(InstanceLimitTest, WithoutAPlayerSkaterEnablingChangesNothing) {
    InstanceLimit::riderPelvis = nullptr;
    engine::GameObject* model = Model(10);
    // Sets a known look by hand, mesh on and LOD off, which must still be there after enabling and
    // two frames.
    model->transform().Find("Body/LOD")->gameObject().SetActive(false);
    model->SetActive(true);
    StepFrames(2);
    EXPECT_TRUE(model->transform().Find("Body/Mesh")->gameObject().activeSelf());
    EXPECT_FALSE(model->transform().Find("Body/LOD")->gameObject().activeSelf());
    EXPECT_EQ(InstanceLimit::count, 0);
}

} // namespace
