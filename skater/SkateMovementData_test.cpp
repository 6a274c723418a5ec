#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/SkateMovementData.h"

namespace {

class SkateTuning : public engine::testing::EngineTest {
protected:
    SkateTuning() : previous_(engine::Resources::root()) { engine::Resources::SetRoot(ZS_CONTENT_DIR); }
    ~SkateTuning() override { engine::Resources::SetRoot(previous_); }
    std::filesystem::path previous_;
};

TEST_F(SkateTuning, ShippedAssetKeepsTheDefaultsBesideAPlayableSkidThreshold) {
    const auto data = engine::Resources::Load<SkateMovementData>("Zorbi/Skater/SkateMovementData");
    ASSERT_TRUE(data);
    const SkateMovementData defaults;
    EXPECT_FLOAT_EQ(data->boardSettings.groundSpeed, defaults.boardSettings.groundSpeed);
    EXPECT_FLOAT_EQ(data->boardSettings.maxOverSpeed, 35.0f);
    // The board's own steering: a held turn crosses the street in well under a second and a
    // half, which is what makes a turn too sharp skid before the kerb stops him.
    EXPECT_FLOAT_EQ(data->boardSettings.lowSpeedTurn, defaults.boardSettings.lowSpeedTurn);
    EXPECT_FLOAT_EQ(data->boardSettings.highSpeedTurn, defaults.boardSettings.highSpeedTurn);
    EXPECT_FLOAT_EQ(data->jumpCooldown, defaults.jumpCooldown);
    EXPECT_FLOAT_EQ(data->gravity.y, -9.8f);
    EXPECT_FLOAT_EQ(data->grindSettings.pathCooldown, 1.0f);
    // Facing straight down the street must never skid; a turn well across it must.
    EXPECT_GT(data->turnCrashThreshold, 0.3f);
    EXPECT_LT(data->turnCrashThreshold, 1.0f);
    EXPECT_NEAR(data->velocityAssistCurve.Evaluate(0.5f), 0.5f, 1e-4f);
}

TEST_F(SkateTuning, ANewAssetHasNoAssistCurveAndSkidsAtOnce) {
    SkateMovementData fresh;
    EXPECT_EQ(fresh.velocityAssistCurve.Evaluate(0.7f), 0.0f);
    EXPECT_EQ(fresh.turnCrashThreshold, 0.0f);
}

}  // namespace
