// Pedestrians: crowd start parameters, walking direction and speed around crowd mates, the path
// walked back and forth on its walking side, and collapsing once.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Quat.h"
#include "world/traffic/CrowdController.h"
#include "world/traffic/PedestrianController.h"
#include "world/traffic/TrafficTestSupport.h"

namespace {

using traffictest::TrafficWorld;
using State = PedestrianController::PedestrianState;

PedestrianController* Pedestrian(glm::vec3 at, engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create("Pedestrian", parent);
    go->transform().SetPosition(at);
    return go->AddComponent<PedestrianController>();
}

// The starts follow the order of registration in steps of a quarter for three walkers, so the last
// one does not start at the path's end.
TEST_F(TrafficWorld, ACrowdSpreadsItsPedestriansStartsOverItsPath) {
    auto* crowd = engine::GameObject::Create("Crowd")->AddComponent<CrowdController>();
    std::vector<PedestrianController*> walkers;
    for (int i = 0; i < 3; ++i) {
        walkers.push_back(Pedestrian({0, 0, 0}));
        crowd->Register(*walkers.back());
    }
    EXPECT_FLOAT_EQ(crowd->GetStartTF(*walkers[0]), 0.0f);
    EXPECT_FLOAT_EQ(crowd->GetStartTF(*walkers[1]), 0.25f);
    EXPECT_FLOAT_EQ(crowd->GetStartTF(*walkers[2]), 0.5f);
    EXPECT_FLOAT_EQ(crowd->GetStartTF(*Pedestrian({0, 0, 0})), 0.0f) << "not in the crowd";
}

// There is no crowd, so nothing bends the direction. PrepareMovement only stores a turn target, so
// the body keeps facing +z and each case is measured from the same facing: 120 degrees has cosine
// -0.5, giving 0.875.
TEST_F(TrafficWorld, WalkingAwayFromWhereTheBodyFacesIsSlower) {
    PedestrianController* p = Pedestrian({0, 0, 0});
    struct Case {
        float degrees;
        float modifier;
    };
    for (const Case c : {Case{0, 1.0f}, Case{90, 1.0f}, Case{120, 0.875f}, Case{180, 0.75f}}) {
        const float r = glm::radians(c.degrees);
        p->PrepareMovement({std::sin(r), 0.0f, std::cos(r)});
        EXPECT_NEAR(p->speed_modifier, c.modifier, 1e-4f) << c.degrees;
    }
}

TEST_F(TrafficWorld, CrowdMatesPushEachOthersWalkingDirectionApart) {
    auto* crowd = engine::GameObject::Create("Crowd")->AddComponent<CrowdController>();
    struct Case {
        float apart;
        float weight;
    };
    // The mate stands on +x, so the push points to -x. 1.75 m is still inside the limit and pushes
    // with full weight; 1.8 m is beyond it and leaves the direction alone.
    for (const Case c : {Case{1.0f, 0.68f}, Case{1.75f, 1.0f}, Case{1.8f, 0.0f}}) {
        PedestrianController* p = Pedestrian({0, 0, 0}, &crowd->transform());
        PedestrianController* mate = Pedestrian({c.apart, 0, 0}, &crowd->transform());
        SeededRandom sectionRng(1);
        p->Generate(sectionRng);  // joins the crowd
        mate->Generate(sectionRng);
        p->PrepareMovement({0, 0, 1});
        // Turning +z by the stored target rotation gives back the direction chosen, although the
        // body has not turned yet.
        const glm::vec3 walk = p->targetRotation * glm::vec3(0, 0, 1);
        const glm::vec3 expected = glm::normalize(glm::vec3(-c.weight, 0, 1));
        EXPECT_NEAR(walk.x, expected.x, 1e-3f) << c.apart;
        EXPECT_NEAR(walk.z, expected.z, 1e-3f) << c.apart;
        // The next case puts a new pair at the same place, and mates left in the crowd would push
        // it as well.
        p->gameObject().SetActive(false);
        mate->gameObject().SetActive(false);
        crowd->gameObject().SetActive(false);  // empties the crowd
        crowd->gameObject().SetActive(true);
    }
}

TEST_F(TrafficWorld, APathOfFourNodesIsWalkedBackAndForthOnTheWalkingSide) {
    engine::Spline* line = Line("CrowdPath", {0, 0, 0}, 30.0f, 4);
    PedestrianController* p = Pedestrian({0, 0, 0});
    p->SetPath(line);
    std::vector<int> reached;
    std::vector<float> sides;
    p->UpdatePathing();
    ASSERT_TRUE(p->isInitPath);
    for (int i = 0; i < 7; ++i) {
        // Recorded before the move, so the lists begin with the target chosen by InitPathing.
        reached.push_back(p->pathCurrent);
        sides.push_back(p->destinationNode.x);
        // Placing the body on its destination brings it within the 1.5 m limit, so the next update
        // must move on to the following node.
        p->transform().SetPosition(p->destinationNode);
        p->UpdatePathing();
    }
    // Node 3 is the far end and node 0 the near one; the direction turns at each without the node
    // being targeted twice.
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 2, 1, 0, 1}));
    // 1.2 m to the right of the walking direction: +x going up the path, -x coming back.
    EXPECT_EQ(sides, (std::vector<float>{1.2f, 1.2f, 1.2f, -1.2f, -1.2f, -1.2f, 1.2f}));
}

TEST_F(TrafficWorld, APedestrianCollapsesOnceAndDropsWhatItCarries) {
    PedestrianController* p = Pedestrian({0, 0, 0});
    int hits = 0, drops = 0;
    p->onHit->Add([&] { ++hits; });
    p->onDetachDetachables->Add([&](glm::vec3, bool) { ++drops; });
    p->ChangeState(State::Pathing);
    p->Hit({0, 0, 5}, true);
    EXPECT_EQ(p->state, State::Hit);
    // The state is already Hit, so this second blow must raise neither event again.
    p->Hit({0, 0, 5}, true);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(drops, 1);

    PedestrianController* statue = Pedestrian({5, 0, 0});
    statue->isIndestructable = true;
    // The same blow as above, stopped only by the flag.
    statue->Hit({0, 0, 5}, true);
    EXPECT_NE(statue->state, State::Hit);
}

}  // namespace
