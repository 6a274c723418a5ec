// The head's look-at scan and constraint, and the two-bone leg IK.

#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/math/Quat.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "skater/IKController.h"
#include "skater/LookAtConstraint.h"
#include "skater/RiderLookAt.h"
#include "skater/SkateController.h"

namespace {

class LegIK : public engine::testing::EngineTest {
protected:
    /// A leg hanging from a hip at the origin, bent at first: thigh 0.4 m, shin 0.3 m.
    LegIK() {
        auto* hip = engine::GameObject::Create("Hip");
        auto* thigh = engine::GameObject::Create("Thigh", &hip->transform());
        thigh->transform().SetLocalPosition({0, -0.1f, 0});
        // This bend and the shin's are there to be undone: `Awake` must reset both joints before
        // it measures the leg.
        thigh->transform().SetLocalRotation(engine::Quat::Euler(20, 0, 0));
        auto* shin = engine::GameObject::Create("Shin", &thigh->transform());
        shin->transform().SetLocalPosition({0, -0.4f, 0});
        shin->transform().SetLocalRotation(engine::Quat::Euler(-30, 0, 0));
        foot = engine::GameObject::Create("Foot", &shin->transform());
        foot->transform().SetLocalPosition({0, -0.3f, 0});
        // The component goes on once the whole chain is parented, because `Awake` looks up the
        // three bones and takes the lengths only once.
        ik = foot->AddComponent<IKController>();
        goal = engine::GameObject::Create("Goal");
        goal->transform().SetRotation(engine::Quat::Euler(0, 30, 0));
        ik->target = &goal->transform();
    }
    engine::GameObject* foot = nullptr;
    engine::GameObject* goal = nullptr;
    IKController* ik = nullptr;
};

TEST_F(LegIK, TheFootReachesATargetInReachAndTakesItsRotation) {
    EXPECT_FLOAT_EQ(ik->length1, 0.4f);
    EXPECT_FLOAT_EQ(ik->length2, 0.3f);
    EXPECT_EQ(ik->bone1->localRotation(), glm::quat(1, 0, 0, 0)) << "rest pose at creation";
    // Measured from the thigh's root at (0, −0.1, 0), the targets are about 0.54, 0.63 and 0.36 m
    // away, all between the 0.1 m and 0.7 m the leg can reach. The second has an x offset, so it
    // also needs the swing out of the bend plane.
    for (glm::vec3 at : {glm::vec3(0, -0.6f, 0.2f), glm::vec3(0.1f, -0.7f, -0.15f), glm::vec3(0, -0.3f, 0.3f)}) {
        goal->transform().SetPosition(at);
        ik->Resolve();
        EXPECT_LT(glm::distance(foot->transform().position(), at), 1e-3f) << at.x << " " << at.y << " " << at.z;
        EXPECT_TRUE(engine::Quat::Approximately(foot->transform().rotation(), goal->transform().rotation()));
    }
}

TEST_F(LegIK, AFarTargetStraightensTheLegTowardsItAndANearOneFoldsTheKnee) {
    // The solve changes rotations only, so the thigh's root stays here for both targets.
    const glm::vec3 root = ik->bone1->position();
    // About 2.15 m from the root, against a leg of 0.7 m: the cosine is clamped to 1 and the foot
    // stops 0.7 m along the line to the target.
    goal->transform().SetPosition({0, -2.0f, 1.0f});
    ik->Resolve();
    EXPECT_NEAR(engine::Quat::Angle(ik->bone2->localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.1f) << "knee straight";
    const glm::vec3 dir = glm::normalize(goal->transform().position() - root);
    EXPECT_LT(glm::distance(foot->transform().position(), root + dir * 0.7f), 1e-3f);

    goal->transform().SetPosition(root + glm::vec3(0, -0.05f, 0.0f));  // nearer than 0.4 - 0.3
    ik->Resolve();
    EXPECT_NEAR(engine::Quat::Angle(ik->bone2->localRotation(), glm::quat(1, 0, 0, 0)), 180.0f, 0.1f) << "folded";
}

class LookAt : public engine::testing::EngineTest {};

TEST_F(LookAt, TheClampKeepsAnglesInsideTheLimits) {
    auto* c = engine::GameObject::Create("Head")->AddComponent<LookAtConstraint>();
    struct Case {
        glm::vec3 in, out;
    };
    // With the default limits, pitch may run from 315 through 0 to 30, yaw from 280 to 80 and roll
    // from 340 to 20. Angles outside go to the limit on their own side of 180, so yaw 100 becomes
    // 80 and yaw 250 becomes 280, while exactly 180 passes unchanged.
    for (const Case& k : {Case{{310, 0, 0}, {315, 0, 0}}, Case{{40, 0, 0}, {30, 0, 0}}, Case{{20, 0, 0}, {20, 0, 0}},
                          Case{{180, 180, 180}, {180, 180, 180}}, Case{{0, 100, 0}, {0, 80, 0}},
                          Case{{0, 250, 350}, {0, 280, 350}}, Case{{0, 0, 300}, {0, 0, 340}}}) {
        const glm::vec3 got = c->Clamp(k.in);
        EXPECT_LT(glm::distance(got, k.out), 1e-3f) << k.in.x << " " << k.in.y << " " << k.in.z;
    }
    // With its flag off, an axis passes through even beyond its limit.
    c->orientationXConstraint = false;
    EXPECT_FLOAT_EQ(c->Clamp({310, 0, 0}).x, 310.0f);
    c->orientationXConstraint = true;

    // A target 50 degrees above the horizon: the head stops at 45 degrees up.
    auto* above = engine::GameObject::Create("Kite");
    above->transform().SetPosition({0, std::tan(glm::radians(50.0f)), 1});
    // The turn per frame is the frame time multiplied by this rate, so a frame longer than 1 ms is
    // enough for the whole turn and the test sees the clamp, not the smoothing.
    c->lookRate = 1000.0f;
    c->SetTarget(&above->transform());
    StepFrames(1);
    EXPECT_NEAR(c->transform().eulerAngles().x, 315.0f, 0.1f);
}

TEST_F(LookAt, TheScanLooksAtTheNearestThingAheadNeverBehind) {
    const int layer = engine::LayerMask::NameToLayer("Pedestrian");
    auto* skater = engine::GameObject::Create("Skater");
    // Kept inactive until the components, the scan's layer and the objects around it are in place.
    skater->SetActive(false);
    skater->AddComponent<SkateController>();
    auto* head = engine::GameObject::Create("Head", &skater->transform());
    head->transform().SetLocalPosition({0, 1.5f, 0});
    auto* constraint = head->AddComponent<LookAtConstraint>();
    auto* scan = head->AddComponent<RiderLookAt>();
    scan->layerOfInterest = 1u << layer;
    auto thing = [&](const char* name, glm::vec3 at) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        return go;
    };
    // At about 2.1 m from the head this is the nearest of the three, with the others at about 6.1
    // m and 12 m. Choosing `ahead` therefore shows both that things behind are left out and that
    // the nearer of the rest wins.
    thing("Behind", {0, 1, -2});
    auto* ahead = thing("Ahead", {1, 1, 6});
    thing("FarAhead", {0, 1, 12});
    skater->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(scan->closest.get(), &ahead->transform());
    EXPECT_EQ(constraint->target.get(), &ahead->transform());
    // Switching the scan off must also release the constraint, or the head would go on following
    // the last target.
    scan->SetActive(false);
    EXPECT_FALSE(constraint->target);
}

}  // namespace
