// Traffic lanes and vehicles: seeds in enable order, node order and governing nodes, a vehicle's
// lerping, physics and despawn, steering limits and the passenger's ejection.

#include <gtest/gtest.h>

#include <deque>

#include <glm/geometric.hpp>

#include "engine/physics/WheelCollider.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "world/SkaterThemeInfo.h"
#include "world/traffic/SplineObject.h"
#include "world/traffic/TrafficTestSupport.h"
#include "world/traffic/TriggerZone.h"
#include "world/traffic/Vehicle.h"
#include "world/traffic/VehicleControlNode.h"
#include "world/traffic/VehiclePassenger.h"
#include "world/traffic/VehicleSpawner.h"
#include "world/traffic/VehicleWheel.h"

namespace {

using traffictest::TrafficWorld;

// Builds lanes, cars and skaters from bare objects, so each test controls the node places, the
// pool and the distances itself. Lanes come back active and already seeded, while cars come back
// inactive and wait to be placed or switched on.
class Lanes : public TrafficWorld {
protected:
    // The seed callbacks are static and the tests' lambdas capture locals by reference, so they
    // must be cleared before another test enables a lane.
    ~Lanes() override {
        VehicleSpawner::onGetSeed = nullptr;
        VehicleSpawner::onSetSeed = nullptr;
    }

    /// A lane along +z from `from` over `length` metres, with nodes at the given parameters.
    static VehicleSpawner* Lane(glm::vec3 from, float length, std::vector<float> nodeTfs, bool inverse = false,
                                float nodeSpeed = 10.0f) {
        engine::GameObject* go = engine::GameObject::Create("Lane");
        // Held inactive while it is put together, so the lane is enabled, and takes its seed, once
        // path, nodes and direction are all set.
        go->SetActive(false);
        engine::Spline* path = Line("Path", from, length, 2, &go->transform());
        for (float tf : nodeTfs) {
            engine::GameObject* n = engine::GameObject::Create("Node", &go->transform());
            auto* pin = n->AddComponent<SplineObject>();
            pin->path = path;
            pin->offsetType = SplineObject::OffsetType::Normal;
            // With the Normal type the offset is the curve parameter itself: 0.5 on a 20 m lane is
            // 10 m from its start. The pin's own inverse stays false even on an inverse lane, so
            // parameters still count from the curve's start.
            pin->offset = tf;
            auto* node = n->AddComponent<VehicleControlNode>();
            node->targetVelocity = nodeSpeed;
            // Opens the node for the first filling of the lane only; respawnPoint is left for the
            // tests to set.
            node->allowPrewarmSpawn = true;
        }
        auto* lane = go->AddComponent<VehicleSpawner>();
        lane->inversePath = inverse;
        go->SetActive(true);
        return lane;
    }

    /// A car template instance as the street's vehicle templates lay it out.
    static Vehicle* Car(VehiclePassenger** rider = nullptr) {
        // The vehicle component goes on Body, one level below this root, so tests reach the object
        // to switch on through the vehicle's parent.
        engine::GameObject* root = engine::GameObject::Create("Car");
        root->SetActive(false);
        engine::GameObject* body = engine::GameObject::Create("Body", &root->transform());
        body->transform().SetLocalPosition({0, 0.5f, 0});
        body->AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
        engine::GameObject::Create("COM", &body->transform())->transform().SetLocalPosition({0, -0.2f, 0});
        // Box sets a world position. The root stands at the origin and Body at height 0.5, so this
        // box is centred on Body and spans heights 0 to 1.
        Box("Collision", {0, 0.5f, 0}, {1.8f, 1, 4}, "Vehicle", false, false, &body->transform());
        engine::GameObject::Create("LookAhead", &body->transform())->transform().SetLocalPosition({0, 0, 2});
        engine::GameObject::Create("Mesh", &body->transform());
        // The sensor boxes are 3 m long and centred at z 4, so they cover 2.5 to 5.5, starting
        // half a metre ahead of the collision box, which ends at z 2.
        for (const char* sensor : {"BrakeSensor", "HornSensor"}) {
            engine::GameObject* s = Box(sensor, {0, 0.5f, 4}, {1.5f, 1, 3}, "Sensor", false, true, &body->transform());
            // The mask starts at 0, which detects nothing, so it has to be set for the sensor to
            // work.
            s->AddComponent<TriggerZone>()->detectionLayer = engine::LayerMask::GetMask({"Vehicle", "Pedestrian"});
        }
        int i = 0;
        // The first two places have positive z, which makes the front pair the steering wheels.
        for (glm::vec3 at : {glm::vec3(-0.8f, 0, 1.4f), glm::vec3(0.8f, 0, 1.4f), glm::vec3(-0.8f, 0, -1.4f),
                             glm::vec3(0.8f, 0, -1.4f)}) {
            engine::GameObject* w = engine::GameObject::Create("Wheel_" + std::to_string(i++), &body->transform());
            w->transform().SetLocalPosition(at);
            w->AddComponent<engine::WheelCollider>()->SetRadius(0.35f);
            w->AddComponent<VehicleWheel>()->steeringWheel = at.z > 0;
        }
        if (rider) {
            engine::GameObject* p = engine::GameObject::Create("Cyclist", &body->transform());
            for (const char* limb : {"Pelvis", "MiddleSpine"}) {
                engine::GameObject* l = Box(limb, {0, 1.2f, 0}, {0.3f, 0.3f, 0.3f}, "Pedestrian", false, false, &p->transform());
                // Kinematic limbs stay with the rider until an ejection releases them, which is
                // what the passenger test checks.
                l->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            }
            *rider = p->AddComponent<VehiclePassenger>();
        }
        auto* vehicle = body->AddComponent<Vehicle>();
        if (rider) vehicle->passenger = *rider;
        return vehicle;
    }

    // The two lists run in parallel: the same index gives the vehicle and the root object of its
    // prop, or null when the vehicle has no parent.
    static void AddToPool(VehicleSpawner& lane, Vehicle& v) {
        lane.vehicles.emplace_back(&v);
        lane.vehicleProps.emplace_back(v.transform().parent() ? &v.transform().parent()->gameObject() : nullptr);
    }

    static Skater* SkaterAt(glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create("Skater");
        go->transform().SetPosition(at);
        return go->AddComponent<Skater>();
    }
};

// Three lanes share two recorded seeds: the first takes 111, the second -7, and the third finds
// the queue empty and has to draw its own.
TEST_F(Lanes, LanesTakeRecordedSeedsInEnableOrderThenDrawAndRecordFreshOnes) {
    std::deque<int32_t> recorded{111, -7};
    std::vector<int32_t> reported;
    VehicleSpawner::onGetSeed = [&] {
        // -1 is the answer for no recorded seed, which is why it cannot itself be replayed as one.
        if (recorded.empty()) return -1;
        const int32_t s = recorded.front();
        recorded.pop_front();
        return s;
    };
    VehicleSpawner::onSetSeed = [&](int32_t s) { reported.push_back(s); };
    VehicleSpawner* a = Lane({0, 0, 0}, 20, {});
    VehicleSpawner* b = Lane({5, 0, 0}, 20, {});
    VehicleSpawner* c = Lane({10, 0, 0}, 20, {});
    // Equal first draws from a fresh generator show which seed the lane took without reading the
    // seed itself.
    EXPECT_EQ(a->rng()->Next(), SeededRandom(111).Next());
    EXPECT_EQ(b->rng()->Next(), SeededRandom(-7).Next()) << "a negative seed other than -1 is used as it is";
    ASSERT_EQ(reported.size(), 1u) << "only the fresh seed is recorded";
    EXPECT_EQ(c->rng()->Next(), SeededRandom(reported[0]).Next());
}

TEST_F(Lanes, FreshSeedsFitTheReplayFilesSixteenBitsAndATrafficFreeThemeTakesNone) {
    std::vector<int32_t> reported;
    VehicleSpawner::onGetSeed = [] { return -1; };
    VehicleSpawner::onSetSeed = [&](int32_t s) { reported.push_back(s); };
    // The seeder is shared by the lanes, so it is set to a known state here and set back to the
    // same state below to repeat the draws.
    VehicleSpawner::globalSeeder() = SeededRandom(5);
    for (int i = 0; i < 200; ++i) (void)Lane({0, 0, static_cast<float>(i)}, 5, {});
    ASSERT_EQ(reported.size(), 200u);
    for (int32_t s : reported) {
        EXPECT_GE(s, 0);
        EXPECT_LE(s, VehicleSpawner::MAX_FRESH_SEED) << "the file keeps 16 bits, and 0xFFFF reads back as no seed";
    }
    // The same seeder gives the same lane seeds: a session seed fixes the traffic.
    std::vector<int32_t> first(reported.begin(), reported.begin() + 3);
    reported.clear();
    VehicleSpawner::globalSeeder() = SeededRandom(5);
    for (int i = 0; i < 3; ++i) (void)Lane({0, 0, static_cast<float>(i)}, 5, {});
    EXPECT_EQ(reported, first);

    auto theme = std::make_shared<SkaterThemeInfo>();
    theme->disableTraffic = true;
    // The current theme is global; it is kept here and put back at the end so later tests still
    // get traffic.
    const auto previous = ThemeInfo::current();
    const int previousIndex = ThemeInfo::currentIndex;
    ThemeInfo::SetCurrent(theme, 3);
    reported.clear();
    int asked = 0;
    VehicleSpawner::onGetSeed = [&] {
        ++asked;
        return -1;
    };
    VehicleSpawner* silent = Lane({0, 0, 0}, 5, {});
    EXPECT_EQ(asked, 0) << "no seed is taken";
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(silent->rng(), nullptr);
    ThemeInfo::SetCurrent(previous, previousIndex);
}

// The nodes are given out of order on purpose. Travel on the inverse lane runs from 1 down to 0,
// so 0.9 comes first and 0.2 last.
TEST_F(Lanes, InverseLanesOrderTheirNodesFromTheEndAndAVehicleAtANodeHasPassedIt) {
    VehicleSpawner* lane = Lane({0, 0, 0}, 20, {0.2f, 0.9f, 0.5f}, true);
    lane->LoadNodes();
    ASSERT_EQ(lane->nodes.size(), 3u);
    EXPECT_FLOAT_EQ(lane->nodes[0]->tf, 0.9f);
    EXPECT_FLOAT_EQ(lane->nodes[1]->tf, 0.5f);
    EXPECT_FLOAT_EQ(lane->nodes[2]->tf, 0.2f);
    // At exactly 0.5 the second node already governs; at 0.6 the vehicle is still short of it and
    // the first node keeps control.
    EXPECT_EQ(lane->UpdateControlNodeIndex(0, 0.5f), 1);
    EXPECT_EQ(lane->UpdateControlNodeIndex(0, 0.6f), 0);
    EXPECT_EQ(lane->UpdateControlNodeIndex(2, 0.05f), 2) << "past the last node it keeps the last";

    VehicleSpawner* forward = Lane({5, 0, 0}, 20, {0.2f, 0.9f, 0.5f});
    forward->LoadNodes();
    EXPECT_FLOAT_EQ(forward->nodes[0]->tf, 0.2f);
    EXPECT_EQ(forward->UpdateControlNodeIndex(0, 0.5f), 1);
    EXPECT_TRUE(forward->IsAtEnd(1.0f));
    EXPECT_TRUE(lane->IsAtEnd(0.0f));
}

TEST_F(Lanes, ANodeNeedsItsFlagAndAFreeSensorToSpawnAndRestoresItsStopWhenDisabled) {
    VehicleSpawner* lane = Lane({0, 0, 0}, 20, {0.5f});
    lane->LoadNodes();
    VehicleControlNode* node = lane->nodes[0].get();
    EXPECT_TRUE(node->CanSpawn(true));
    EXPECT_FALSE(node->CanSpawn(false)) << "not a respawn point";
    node->prewarmAllocated = true;
    EXPECT_FALSE(node->CanSpawn(true));
    EXPECT_EQ(lane->GetRandomSpawn(true), -1);
    // The node is still allocated from above, yet it can be picked: that mark blocks prewarm
    // spawns, not respawns.
    node->respawnPoint = true;
    EXPECT_EQ(lane->GetRandomSpawn(false), 0);
    node->StopNode();
    EXPECT_EQ(node->velocity(), 0.0f);
    // Disabling clears the stop, so the node's speed returns to the 10 it was built with.
    node->gameObject().SetActive(false);
    EXPECT_FALSE(node->stop);
    EXPECT_EQ(node->velocity(), 10.0f);
}

TEST_F(Lanes, AFarVehicleLerpsAlongItsLaneBecomesPhysicalNearTheSkaterAndDespawnsAtTheEnd) {
    // The box is 1 m thick and centred at -0.5, so its top lies at height 0; it spans z -100 to
    // 300, well beyond both ends of the lane.
    Box("Street", {0, -0.5f, 100}, {20, 1, 400}, "Ground", false);
    VehicleSpawner* lane = Lane({0, 0, 100}, 60, {0.0f});
    Vehicle* car = Car();
    AddToPool(*lane, *car);
    lane->LoadNodes();
    Skater* skater = SkaterAt({0, 0, 0});
    lane->PlaceVehicle(0, 0);
    // PlaceVehicle is called directly here, so the count is set by hand for the despawn to bring
    // back to 0.
    lane->activeVehicles = 1;
    EXPECT_EQ(car->state, Vehicle::VehicleState::Lerping);
    StepFrames(60);
    EXPECT_EQ(car->state, Vehicle::VehicleState::Lerping) << "the skater is 100 m away";
    const float z = car->transform().position().z;
    EXPECT_GT(z, 105.0f);
    EXPECT_GT(car->lerpingVelocity, 9.0f);

    // Puts the skater 40 m behind the car, close enough for it to turn physical.
    skater->transform().SetPosition({0, 0, z - 40.0f});
    StepFrames(1);
    EXPECT_EQ(car->state, Vehicle::VehicleState::Physics);
    EXPECT_GT(car->endLerpingVelocity, 5.0f) << "it keeps its lerping speed";

    // The skater goes far back, leaving the car ahead of it, so the rule for vehicles left behind
    // the rider cannot be what removes the car.
    skater->transform().SetPosition({0, 0, -200.0f});
    // The frame limit ends the loop even if the car never leaves, and the check below then fails.
    for (int i = 0; i < 600 && car->gameObject().activeInHierarchy(); ++i) StepFrames(1);
    EXPECT_FALSE(car->gameObject().activeInHierarchy()) << "it reached the lane's end and left";
    EXPECT_EQ(lane->activeVehicles, 0);
    EXPECT_EQ(car->spawner(), nullptr) << "a despawned vehicle loses its lane";
    EXPECT_EQ(car->state, Vehicle::VehicleState::Invalid);
}

TEST_F(Lanes, AVehicleFiftyMetresBehindTheRiderDespawns) {
    Skater* skater = SkaterAt({0, 0, 0});
    engine::GameObject* riderGo = engine::GameObject::Create("Rider", &skater->transform());
    engine::GameObject::Create("Pelvis", &riderGo->transform());
    skater->rider = riderGo->AddComponent<Rider>();
    // The two distances straddle the limit: 49.9 m keeps the car and exactly 50 m already removes
    // it.
    for (float behind : {49.9f, 50.0f}) {
        VehicleSpawner* lane = Lane({behind * 2.0f, 0, 0}, 60, {0.5f});
        Vehicle* car = Car();
        AddToPool(*lane, *car);
        lane->LoadNodes();
        lane->nodes[0]->StopNode();  // it stays where it was placed
        lane->PlaceVehicle(0, 0);
        // The node at 0.5 of a 60 m lane puts the car at z 30, so the skater stands at 79.9 and
        // then at 80.
        skater->transform().SetPosition({0, 0, car->transform().position().z + behind});
        StepFrames(1);
        EXPECT_EQ(car->gameObject().activeInHierarchy(), behind < 50.0f) << behind;
    }
}

TEST_F(Lanes, SteeringWheelsTurnAtMostFortyFiveDegrees) {
    Vehicle* car = Car();
    car->transform().parent()->gameObject().SetActive(true);
    // Beyond the limit on purpose, so the wheels must show 45 rather than the requested 60.
    car->steeringAngle = 60.0f;
    StepFrames(1);
    for (VehicleWheel* w : car->gameObject().GetComponentsInChildren<VehicleWheel>()) {
        if (!w->steeringWheel) continue;
        EXPECT_FLOAT_EQ(w->wheel()->steerAngle(), 45.0f);
    }
}

TEST_F(Lanes, ADestroyedVehicleThrowsItsPassengerAlongTheBlast) {
    VehiclePassenger* rider = nullptr;
    Vehicle* car = Car(&rider);
    car->transform().parent()->gameObject().SetActive(true);
    StepFrames(1);
    // The car moves along z and the blast points along x, so each one's share in the throw can be
    // told apart.
    car->rBody()->SetVelocity({0, 0, 8});
    car->Destruct({10, 0, 0});
    const glm::vec3 v = rider->pelvis()->velocity();
    EXPECT_NEAR(glm::length(v), 11.0f, 1e-3f);
    // Of a total speed of 11, more than 10 along x leaves less than 4.6 for the other axes, so the
    // car's 8 along z is not carried over in full.
    EXPECT_GT(v.x, 10.0f);
    EXPECT_GT(v.y, 0.0f);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_FALSE(car->crashed) << "a blast only throws the passenger";

    // A crash throws it once; with the eject switched off nothing happens.
    rider->Reset();
    rider->DisableEject();
    car->crashOnCollision = true;
    car->Crash();
    // A pelvis that is still kinematic was not thrown, while the crashed flag shows that the crash
    // itself went through.
    EXPECT_TRUE(rider->pelvis()->isKinematic());
    EXPECT_TRUE(car->crashed);
}

}  // namespace
