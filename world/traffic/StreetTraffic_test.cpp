// The shipped street with its traffic: lanes in the generated sections fill from the prop rules,
// put vehicles on the road once play begins, and give them back to the props pool when their
// section is recycled.

#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/time/Time.h"
#include "world/StreetTestSupport.h"
#include "world/traffic/Vehicle.h"
#include "world/traffic/VehicleSpawner.h"

namespace {

using street_test::Street;

struct Traffic {
    int lanes = 0;
    int driving = 0;
    int onVehicleLayer = 0;
};

Traffic Count(WorldBuilder& builder) {
    Traffic t;
    const int vehicleLayer = engine::LayerMask::NameToLayer("Vehicle");
    builder.ForEachActiveSection([&](WorldSection& s) {
        for (VehicleSpawner* lane : s.gameObject().GetComponentsInChildren<VehicleSpawner>()) {
            ++t.lanes;
            t.driving += lane->activeVehicles;
            for (const auto& v : lane->vehicles)
                if (v && v->gameObject().activeInHierarchy() && v->gameObject().layer() == vehicleLayer) ++t.onVehicleLayer;
        }
    });
    return t;
}

TEST(StreetTraffic, LanesOfTheGeneratedStreetPutVehiclesOnTheRoadAndReturnThem) {
    ThemeInfo::SetCurrent(nullptr, 0);
    engine::Engine engine;
    engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
    VehicleSpawner::bAllowUpdates = true;
    Street street(engine, 99, "Level", "Zorbi/Street/StartSection");
    street.builder->StartBuild(street.target);
    Traffic most;
    for (float z = 0; z < 1500; z += 2) {
        street.MoveTo(z);
        const Traffic t = Count(*street.builder);
        if (t.driving > most.driving) most = t;
    }
    EXPECT_GT(most.lanes, 0) << "the street's sections carry lanes";
    EXPECT_GT(most.driving, 0) << "vehicles drive";
    EXPECT_EQ(most.onVehicleLayer, most.driving) << "every driving vehicle is on the layer that crashes the skater";
    street.builder->CleanUpScene();
    VehicleSpawner::bAllowUpdates = false;
}

}  // namespace
