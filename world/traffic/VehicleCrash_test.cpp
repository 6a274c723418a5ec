// The skater against the shipped traffic: running into a lane vehicle is a vehicle crash, which
// holds that vehicle's handbrake until the revive; a shielded rider breaks destructibles instead.

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "skater/SkaterTestSupport.h"
#include "world/traffic/Destructible.h"
#include "world/traffic/Vehicle.h"

namespace {

class VehicleCrash : public skatertest::SkaterFixture {};

TEST_F(VehicleCrash, RunningIntoACarIsAVehicleCrashAndTheCarHoldsItsHandbrakeUntilTheRevive) {
    engine::GameObject* car = engine::Instantiate(*engine::Resources::LoadTemplate("Zorbi/Props/Car_Sedan"));
    car->transform().SetPosition({0, 0, 2.6f});  // its front 0.4 m ahead of the rider
    Vehicle* vehicle = car->transform().Find("Body")->gameObject().GetComponent<Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    StepFrames(2);
    EXPECT_EQ(vehicle->state, Vehicle::VehicleState::Stopped) << "without a lane it is parked";
    Skater* s = Spawn();
    Listen();
    s->movement->velocity = {0, 0, 10};
    s->movement->HitScan(1.0f / 30.0f);
    ASSERT_TRUE(s->movement->isCrashed());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().type, SkateController::CrashType::Vehicle);
    EXPECT_TRUE(vehicle->handbrake);
    s->Revive(nullptr);
    EXPECT_FALSE(vehicle->handbrake);
    EXPECT_FALSE(vehicle->bPhysicsEnabled) << "released with physics left off: it stays where it is";
}

TEST_F(VehicleCrash, AShieldedRiderBreaksADestructibleHazardInsteadOfCrashing) {
    engine::GameObject* barrel = Box("Barrel", {0, 1.0f, 0.6f}, {1, 2, 0.4f}, "Hazard");
    auto* destructible = barrel->AddComponent<Destructible>();
    Skater* s = Spawn();
    s->movement->EnableShield(true);
    s->movement->velocity = {0, 0, 10};
    s->movement->HitScan(1.0f / 30.0f);
    EXPECT_TRUE(destructible->destroyed());
    EXPECT_FALSE(s->movement->isCrashed());
}

}  // namespace
