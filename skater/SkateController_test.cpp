/*
 * Drives a skater through small worlds of static boxes, one engine frame at a time, and checks its
 * speed, steering, step loop, ground contact, jumps, hits and crashes against numbers worked out
 * by hand. A typical test builds the street, may change the tuning, creates the skater, calls
 * `Start`, then runs frames and reads the controller's plain fields. Some tests skip the frame
 * loop and call one step method directly on a state they set up. The fixtures build on one
 * another: ledge tests add event logs and jump tests reuse the ledge. Crash listeners, time scale,
 * theme and run counters are shared by the whole process, so tests put them back or compare
 * differences.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/core/TestSupport.h"
#include "engine/math/Crc32.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Serializable.h"
#include "skater/SkaterTestWorld.h"
#include "world/SkaterThemeInfo.h"

namespace {

using skatertest::StaticBox;
using skatertest::TestSkater;

// As long as one of the skater's own steps at time scale 1, so a frame of this length normally
// runs exactly one step.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kPi = 3.14159265f;

// Base of the fixtures here. GoogleTest builds a new one for each test, so the resource root is
// swapped and restored around every single test.
class SkateWorld : public engine::testing::EngineTest {
protected:
    // The old root is saved in the initialiser list, before the body replaces it. The engine's
    // fixed step is set to 1/30 s, twice the skater's own 1/60 s, so speeds that came from the
    // engine's step would not fit the step counts expected below.
    SkateWorld() : previousRoot_(engine::Resources::root()) {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        tuning = skatertest::ShippedTuning();
    }
    // The resource root is global, so leaving the content folder set would leak into whichever
    // test runs next.
    ~SkateWorld() override { engine::Resources::SetRoot(previousRoot_); }

    /// A flat street 40 m wide from z = -20 to `length`, its top at y = 0.
    static void FlatStreet(float length = 2000.0f) { skatertest::FlatStreet(-20.0f, length); }

    /// Runs frames of 1/60 s for `seconds`; `each` runs before every frame.
    void Run(double seconds, const std::function<void()>& each = {}) {
        // Rounded to the nearest frame, because a quotient such as 0.3 / (1/60) can fall just
        // below 18 and a plain cast would then lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            // The default argument is an empty function, and calling one throws, hence the test
            // before the call.
            if (each) each();
            engine.Step(kFrame);
        }
    }

    // Heading in degrees: 0 toward +z, positive toward +x, which is a right turn. The result wraps
    // at 180, so differences between two readings hold only while the heading stays inside
    // -180..180.
    static float Yaw(const SkateController& c) {
        const glm::vec3 f = const_cast<SkateController&>(c).transform().forward();
        return std::atan2(f.x, f.z) * 180.0f / kPi;
    }

    std::shared_ptr<SkateMovementData> tuning;

private:
    std::filesystem::path previousRoot_;
};

// --- The speed law ---------------------------------------------------------------------------

TEST_F(SkateWorld, RollingStraightReachesAndHoldsTheCruiseSpeedOnFlatGround) {
    FlatStreet();
    TestSkater s(tuning);
    s.Start();
    // Read before any frame has run, so this is the speed that the load itself gave.
    EXPECT_NEAR(glm::length(s.controller->velocity), 1.0f, 1e-4f);  // the start speed
    Run(1.0);
    EXPECT_NEAR(s.controller->forwardSpeed(), 17.5f, 1e-3f);
    // Taken after the first second, so the run up to cruise speed is left out: the next three
    // seconds must cover 17.5 * 3 = 52.5 m. The 0.2 m tolerance is less than the 0.29 m of a
    // single step.
    const float z = s.root->transform().position().z;
    Run(3.0);
    EXPECT_TRUE(s.controller->isGrounded());
    EXPECT_NEAR(s.controller->forwardSpeed(), 17.5f, 1e-3f);
    EXPECT_NEAR(s.root->transform().position().z - z, 17.5f * 3.0f, 0.2f);
    EXPECT_NEAR(s.root->transform().position().y, s.board->truckHeight(), 0.01f);
    EXPECT_NEAR(s.root->transform().position().x, 0.0f, 1e-3f);
    EXPECT_EQ(s.controller->GetOverspeedFactor(), 0.0f);
}

class DownhillWorld : public SkateWorld {
protected:
    /// Where drag and slope balance on a slope of `degrees`, capped at the top speed.
    static float Terminal(float degrees) {
        // At 5 degrees the sine ratio is 1 and the result is the cruise speed, 17.5 * 5 / 5. At 12
        // degrees the ratio is about 2.39, giving 17.5 * 6.39 / 5 = 22.3 m/s. At 40 degrees it is
        // about 7.38, giving 39.8, which the cap cuts to 35.
        const float s = 17.5f * (4.0f + std::sin(degrees * kPi / 180.0f) / std::sin(5.0f * kPi / 180.0f)) / 5.0f;
        return std::min(s, 35.0f);
    }
    // Rolls down a slope for 30 s and checks the speed it settles at. `expected` is the final
    // forward speed in m/s.
    void Roll(float degrees, float expected) {
        const float a = degrees * kPi / 180.0f;
        const glm::quat tilt = engine::Quat::AngleAxis(degrees, {1, 0, 0});  // nose down toward +z
        const glm::vec3 down(0.0f, -std::sin(a), std::cos(a));
        // Each slab is 40 m long and the centres are 40 m apart, so they meet end to end. Moving
        // the centre 0.5 m down before tilting puts the top faces in one plane through the origin.
        // The plane runs to 1230 m, beyond the 1050 m that 30 s at 35 m/s can cover.
        for (float z = -10.0f; z < 1200.0f; z += 40.0f) StaticBox(tilt * glm::vec3(0, -0.5f, z + 20.0f), {40, 1, 40}, "Ground", tilt);
        TestSkater s(tuning, down * 2.0f + glm::vec3(0, 0.1f, 0), tilt);
        s.Start();
        float top = 0.0f;
        for (int i = 0; i < 60 * 30; ++i) {
            engine.Step(kFrame);
            // The peak is kept over the whole run, so a brief overshoot of the top speed fails
            // even if the speed has settled by the end.
            top = std::max(top, s.controller->forwardSpeed());
        }
        EXPECT_TRUE(s.controller->isGrounded());
        EXPECT_NEAR(s.controller->forwardSpeed(), expected, 0.05f);
        EXPECT_LE(top, 35.0f + 1e-3f);
        // Nose up is positive, so rolling downhill reads as a negative slope.
        EXPECT_NEAR(s.controller->boardSlope(), -degrees, 0.5f);
    }
};

TEST_F(DownhillWorld, AGentleSlopeSettlesWhereTheOverspeedDragBalancesIt) {
    Roll(12.0f, Terminal(12.0f));
}

TEST_F(DownhillWorld, ASteepSlopeReachesTheTopSpeedAndNoFurther) {
    Roll(40.0f, 35.0f);
}

TEST_F(SkateWorld, ASectionOverrideIsAdoptedAtOnceAfterAResetAndBlendedBackWithout) {
    FlatStreet();
    TestSkater s(tuning);
    auto over = std::make_shared<MovementOverrideConfigData>();
    over->groundSpeed = 10.0f;
    over->maxOverSpeed = 20.0f;
    over->overspeedSlope = 2.0f;
    // Set before the first step. The controller's section speeds are still -1 then, so there is
    // nothing to blend from and the override is taken over whole.
    s.section->override_ = over;
    s.Start();
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(s.controller->groundSpeed, 10.0f);
    EXPECT_FLOAT_EQ(s.controller->maxOverspeed, 20.0f);
    s.section->override_ = nullptr;
    const float step = SkateController::SKATER_PHYSICS_TIMESTEP;
    s.controller->UpdateSectionSpeeds(step);
    // One step closes 1/60 of the gap at a smoothing of 1: 10 + 7.5 / 60 = 10.125.
    EXPECT_NEAR(s.controller->groundSpeed, 10.0f + (17.5f - 10.0f) * step, 1e-4f);
    // The slope blends three times as fast: 2 + 3 * 3 / 60 = 2.15.
    EXPECT_NEAR(s.controller->overspeedSlope, 2.0f + (5.0f - 2.0f) * step * 3.0f, 1e-4f);
}

TEST_F(SkateWorld, WithoutASectionTheStepDoesNothingAndDisabledMovementReportsNoSpeed) {
    FlatStreet();
    TestSkater s(tuning);
    s.Start();
    // The skater has started but no frame has run, so `groundSpeed` still holds its -1 and must
    // keep it through the half second below.
    s.skater->currentSection = nullptr;
    const glm::vec3 before = s.root->transform().position();
    Run(0.5);
    EXPECT_EQ(s.root->transform().position(), before);
    EXPECT_EQ(s.controller->groundSpeed, -1.0f);
    // With both ends of the overspeed range equal, the factor has to come out as 0 and not as a
    // division by zero.
    EXPECT_EQ(s.controller->GetOverspeedFactor(), 0.0f);  // maxOverspeed == groundSpeed
    s.controller->EnableMovement(false);
    EXPECT_EQ(s.controller->forwardSpeed(), 0.0f);
    EXPECT_EQ(s.controller->GetSpeedFactor(), 0.0f);
}

// --- Steering --------------------------------------------------------------------------------

TEST_F(SkateWorld, FullSteeringTurnsAtTheLowSpeedRateWhenSlowAndTheHighSpeedRateFromCruiseSpeed) {
    FlatStreet();
    // Turn rates are fixed here, so the expected numbers do not depend on the shipped ones.
    tuning->boardSettings.lowSpeedTurn = 195.0f;
    tuning->boardSettings.highSpeedTurn = 90.0f;
    TestSkater s(tuning);
    s.Start();
    engine.Step(kFrame);  // adopt the section speeds
    SkateController& c = *s.controller;
    struct Case {
        float speed;
        float rate;
    };
    // The rate blends with the square of the speed. At 17.5 * sqrt(0.5) = 12.4 m/s the square is
    // half of that at cruise speed, so the rate lies midway: (195 + 90) / 2 = 142.5 degrees/s.
    const float half = 17.5f * std::sqrt(0.5f);
    // The last case is above cruise speed and expects the same 90 as cruise speed: the blend is
    // clamped and does not go on falling.
    for (const Case k : {Case{0.0f, 195.0f}, Case{half, 142.5f}, Case{17.5f, 90.0f}, Case{30.0f, 90.0f}}) {
        // Velocity and lean are set again for each case, because the call before has turned the
        // skater and changed both the forward and the lean sign.
        c.velocity = c.transform().forward() * k.speed;
        c.leanFactor = 1.0f;
        const float before = Yaw(c);
        c.Rotate(0.01f);
        EXPECT_NEAR(c.rotVel, k.rate, 1e-3f) << k.speed;
        EXPECT_NEAR(Yaw(c) - before, k.rate * 0.01f, 1e-3f) << k.speed;  // to the right
        c.leanFactor = -1.0f;
        // A step of 0 s updates `rotVel` without turning the skater, so only the sign for left
        // steering is checked.
        c.Rotate(0.0f);
        EXPECT_NEAR(c.rotVel, -k.rate, 1e-3f) << k.speed;
    }
}

TEST_F(SkateWorld, HeldSteeringEasesInAndTurnsTheRollingSkaterAtNinetyDegreesASecond) {
    FlatStreet();
    tuning->turnCrashThreshold = 2.5f;  // this test turns round without skidding
    tuning->boardSettings.highSpeedTurn = 90.0f;
    TestSkater s(tuning);
    s.Start();
    Run(0.5);
    s.input->turn = 1.0f;
    Run(0.1);
    EXPECT_GT(s.controller->leanFactor, 0.0f);
    EXPECT_LT(s.controller->leanFactor, 1.0f);  // the smoothing eases it in
    Run(1.0);
    ASSERT_NEAR(s.controller->leanFactor, 1.0f, 0.01f);
    const float before = Yaw(*s.controller);
    // Half a second at 90 degrees/s is 45 degrees. At most 99 degrees were turned in the 1.1 s of
    // steering before, so the heading stays below 180 and the plain difference holds.
    Run(0.5);
    EXPECT_NEAR(Yaw(*s.controller) - before, 45.0f, 1.0f);
    EXPECT_NEAR(s.controller->forwardSpeed(), 17.5f, 0.01f);  // along its own forward
    // The velocity must turn with the board: a dot product of 1 means no sideways slide remains
    // after half a second of turning.
    const glm::vec3 v = glm::normalize(s.controller->velocity);
    EXPECT_NEAR(glm::dot(v, s.root->transform().forward()), 1.0f, 1e-4f);
    EXPECT_GT(s.controller->currentLeanAngle, 0.0f);  // leaning into the turn
}

TEST_F(SkateWorld, TurningAcrossTheStreetSkidsAndCrashesAfterTheSkidDuration) {
    FlatStreet();
    TestSkater s(tuning);
    int skids = 0;
    int crashes = 0;
    // Value-initialised to 0, which is not one of the crash types, so the check on the type can
    // pass only if the event really came.
    SkateController::CrashType type{};
    s.controller->onSkidOut.Add([&] { ++skids; });
    // `onCrash` is static and outlives this test, while the lambda holds references to its locals.
    // The id is kept so that the listener can be removed before they go.
    const int id = SkateController::onCrash.Add([&](SkateController*, glm::vec3, SkateController::CrashType t,
                                                    engine::GameObject*) {
        ++crashes;
        type = t;
    });
    s.Start();
    Run(0.3);
    s.input->turn = 1.0f;
    // At the shipped turn rates a held turn skids within about a second, some 7 m across the
    // street: sooner than the kerb or the street's furniture would stop him.
    Run(1.2);
    EXPECT_EQ(skids, 1);
    EXPECT_LT(std::abs(s.root->transform().position().x), 8.0f);
    // Far longer than the 0.3 s skid, so the crash has happened and a second skid or crash would
    // have had time to show.
    Run(1.8);
    SkateController::onCrash.Remove(id);
    EXPECT_EQ(skids, 1);
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(type, SkateController::CrashType::Skid);
    EXPECT_TRUE(s.controller->isCrashed());
    EXPECT_FALSE(s.capsule->enabled());
    // The list belongs to the process and may hold crashes of earlier tests, so only its last
    // entry is compared.
    ASSERT_FALSE(GameData::crashTypes.empty());
    EXPECT_EQ(GameData::crashTypes.back(), static_cast<int>(SkateController::CrashType::Skid));
    // No step runs after the crash; the frame's leftover time stays.
    const auto steps = s.controller->stepCount();
    Run(0.5);
    EXPECT_EQ(s.controller->stepCount(), steps);
}

// --- The step loop ---------------------------------------------------------------------------

TEST_F(SkateWorld, StepsRunSixtyTimesARealSecondAtEveryTimeScaleCarryingLeftoverTime) {
    FlatStreet();
    // Raised so that the single frame of 0.5 s below is not cut short; it has to deliver 0.5 * 60
    // = 30 steps.
    engine::Time::SetMaximumDeltaTime(1.0f);
    TestSkater s(tuning);
    s.Start();
    for (const float scale : {1.0f, 0.25f, 2.0f, 0.7f}) {
        engine::Time::SetTimeScale(scale);
        const auto before = s.controller->stepCount();
        // The step shrinks and grows with the scale. At 0.25 a frame brings 1/240 s of game time
        // and a step takes 1/240 s, so the count over two seconds stays at 120.
        Run(2.0);
        const auto steps = static_cast<long>(s.controller->stepCount() - before);
        EXPECT_NEAR(static_cast<double>(steps), 120.0, 1.0) << scale;
        // Whatever is left must be less than one step at the current scale, otherwise another step
        // should have run.
        EXPECT_LT(s.controller->timeAcc(), scale / 60.0f + 1e-6f) << scale;
    }
    engine::Time::SetTimeScale(1.0f);
    // One long frame runs all its steps; a frame of 0 s or at time scale 0 runs none.
    auto before = s.controller->stepCount();
    engine.Step(0.5);
    EXPECT_NEAR(static_cast<double>(s.controller->stepCount() - before), 30.0, 1.0);
    const float leftover = s.controller->timeAcc();
    before = s.controller->stepCount();
    engine.Step(0.0);
    engine::Time::SetTimeScale(0.0f);
    engine.Step(kFrame);
    EXPECT_EQ(s.controller->stepCount(), before);
    EXPECT_EQ(s.controller->timeAcc(), leftover);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(SkateWorld, AScaleRampingDownToAlmostNothingRunsAFrameOfStepsNotTheLeftoverInTinySteps) {
    FlatStreet();
    TestSkater s(tuning);
    s.Start();
    // Half a step left over at full speed, then the scale falls as the lesson's halt makes it.
    engine.Step(kFrame * 1.5);
    ASSERT_GT(s.controller->timeAcc(), 0.4f / 60.0f);
    // At scale 1e-3 a step is 1/60000 s, so a carry of 1/120 s kept in plain game time would
    // release 500 steps in one frame. Measured against the scale it was carried at, it stays half
    // a step.
    for (const float scale : {0.5f, 1e-3f, 1e-9f}) {
        engine::Time::SetTimeScale(scale);
        const auto before = s.controller->stepCount();
        engine.Step(kFrame);
        // One step for the frame itself and at most one more from the carried time.
        EXPECT_LE(s.controller->stepCount() - before, 2u) << scale;
        EXPECT_LT(s.controller->timeAcc(), scale / 60.0f) << scale;
    }
    engine::Time::SetTimeScale(1.0f);
}

/// Sets the time scale in its frame step, before the skater's, as the lesson's halt does.
class ScaleInFrame : public engine::Serializable<ScaleInFrame> {
public:
    float scale = 1.0f;
    void VisitFields(engine::FieldVisitor&) {}

protected:
    // By the time this runs, the frame's delta has been computed at the old scale, so the skater
    // sees a full-speed delta beside the new, smaller scale.
    void Update() override { engine::Time::SetTimeScale(scale); }
};

TEST_F(SkateWorld, AScaleDroppedWithinTheFrameRunsThatFramesStepsNotItsDeltaInTinySteps) {
    FlatStreet();
    ScaleInFrame* halt = engine::GameObject::Create("Halt")->AddComponent<ScaleInFrame>();
    engine.Step(kFrame);  // it starts, and so steps, before the skater
    TestSkater s(tuning);
    s.Start();
    for (const float scale : {0.5f, 1e-3f, 1e-7f}) {
        halt->scale = scale;
        const auto before = s.controller->stepCount();
        // At scale 1e-3 the delta is still 1/60 s while a step is 1/60000 s. Dividing one by the
        // other would ask for 1000 steps.
        engine.Step(kFrame);
        EXPECT_LE(s.controller->stepCount() - before, 2u) << scale;
        // Both the global scale and the component's are put back, as its next `Update` would
        // otherwise drop the scale again. The extra frame makes the next case start from full
        // speed.
        engine::Time::SetTimeScale(1.0f);
        halt->scale = 1.0f;
        engine.Step(kFrame);
    }
}

TEST_F(SkateWorld, TheAnimatorIsSteppedByHandOncePerStepAndOncePerFrameWhileStill) {
    FlatStreet();
    TestSkater s(tuning);
    // Movement stays off at first, so the animator is checked without any physics steps.
    s.controller->Load();
    s.controller->Ground();
    s.controller->EnableAnimation(true);
    EXPECT_TRUE(s.animator->enabled());
    EXPECT_TRUE(s.animator->GetBool(engine::Crc32("Reset")));
    engine.Step(kFrame);  // movement off: one animation step per frame, and the animator stays off
    EXPECT_FALSE(s.animator->enabled());
    EXPECT_FALSE(s.animator->GetBool(engine::Crc32("Reset")));  // taken by its transition
    // Read only after the reset transition has been taken, so both readings belong to the ride
    // state.
    const float t0 = s.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Run(0.5);
    const float t1 = s.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_NEAR(t1 - t0, 0.5f, 1e-3f);  // the ride state lasts one second
    engine::Time::SetTimeScale(0.5f);
    s.controller->EnableMovement(true);
    Run(1.0);  // 60 steps of 1/120 s
    EXPECT_TRUE(s.Playing("Ride"));
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo(0).normalizedTime - t1, 0.5f, 0.01f);
    engine::Time::SetTimeScale(1.0f);
    // The ids are written out as numbers in the header and must match the hash of the names.
    // `SPEED` is negative because its CRC has the top bit set and is stored as a signed 32-bit
    // value.
    EXPECT_EQ(SkateController::LEAN, engine::Crc32("Lean"));
    EXPECT_EQ(SkateController::JUMP, engine::Crc32("Jump"));
    EXPECT_EQ(SkateController::SPEED, engine::Crc32("Speed"));
    EXPECT_EQ(s.animator->GetInteger("Unground"), 0);
    s.controller->SetAnimation(RiderAnimation::Magnet, true);
    EXPECT_TRUE(s.animator->GetBool("Magnet"));
}

// --- Ground contact ---------------------------------------------------------------------------

class LedgeWorld : public SkateWorld {
protected:
    /// Upper street to z = 20, then a drop of `drop` metres to a lower street.
    void Ledge(float drop) {
        // The box is centred on the origin and 40 m long, so its top at y = 0 ends at z = 20,
        // exactly where the lower street begins.
        StaticBox({0, -0.5f, 0}, {40, 1, 40});
        skatertest::FlatStreet(20.0f, 500.0f, -drop);
    }
    // One entry in each list per grounded change, in the order raised, so equal indices belong to
    // the same event.
    struct Events {
        std::vector<bool> grounded;
        std::vector<glm::vec3> forces;
    };
    void Listen(SkateController& c) {
        // The lambda captures the fixture, which outlives the controller made inside the test
        // body.
        c.onGrounded.Add([this](bool g, glm::vec3 f) {
            events.grounded.push_back(g);
            events.forces.push_back(f);
        });
    }
    Events events;

    void FallOff(float drop, bool soft) {
        Ledge(drop);
        TestSkater s(tuning);
        Listen(*s.controller);
        s.Start();
        bool wasAirborne = false;
        bool playedLand = false;
        bool playedLandSoft = false;
        bool playedAir = false;
        // Clips are polled after every frame, since the landing states are over long before the
        // three seconds end.
        for (int i = 0; i < 60 * 3; ++i) {
            engine.Step(kFrame);
            wasAirborne = wasAirborne || !s.controller->isGrounded();
            playedLand = playedLand || s.Playing("Land");
            playedLandSoft = playedLandSoft || s.Playing("LandSoft");
            playedAir = playedAir || s.Playing("Air");
        }
        ASSERT_TRUE(wasAirborne);
        // Exactly two changes: contact lost at the edge, then the landing. Listening began before
        // `Start`, so this also shows that starting raises none. It is an ASSERT because the
        // entries are indexed next.
        ASSERT_EQ(events.grounded.size(), 2u);
        EXPECT_FALSE(events.grounded[0]);
        EXPECT_TRUE(events.grounded[1]);
        EXPECT_TRUE(s.controller->isGrounded());
        EXPECT_GT(s.controller->lastUngroundTime, 0.0f);
        EXPECT_GT(s.controller->lastGroundTime, s.controller->lastUngroundTime);
        // The force is the speed lost into the surface, which for a free fall is sqrt(2 * 9.8 *
        // drop): about 7.7 m/s from 3 m and 2.8 m/s from 0.4 m.
        EXPECT_NEAR(std::fabs(events.forces[1].y), std::sqrt(2.0f * 9.8f * drop), 0.6f);
        EXPECT_EQ(playedLandSoft, soft);
        EXPECT_EQ(playedLand, !soft);
        EXPECT_TRUE(playedAir);
        EXPECT_NEAR(s.root->transform().position().y, -drop + s.board->truckHeight(), 0.02f);
        EXPECT_NEAR(s.controller->forwardSpeed(), 17.5f, 0.01f);  // the landing kept the cruise speed
    }
};

TEST_F(LedgeWorld, RollingOffAHighLedgeLosesContactFallsAndLandsHard) {
    FallOff(3.0f, false);
}

TEST_F(LedgeWorld, ALowDropLandsSoftly) {
    FallOff(0.4f, true);
}

TEST_F(SkateWorld, GroundNormalAndLandingRulesAtTheTrucks) {
    FlatStreet();
    TestSkater s(tuning);
    s.Start();
    engine.Step(kFrame);
    SkateController& c = *s.controller;
    // Two calls with the same state raise one event.
    int changes = 0;
    c.onGrounded.Add([&](bool, glm::vec3) { ++changes; });
    c.SetGrounded(false, {});
    c.SetGrounded(false, {});
    EXPECT_EQ(changes, 1);
    // Moving up, the skater does not land even with its trucks below the ground.
    c.velocity = {0, 2, 10};
    // Five centimetres below the resting height on flat ground, so distance alone would allow a
    // landing and the vertical speed has to decide.
    c.transform().SetPosition({0, -0.05f, c.transform().position().z});
    c.CheckGround(SkateController::SKATER_PHYSICS_TIMESTEP);
    EXPECT_FALSE(c.isGrounded());
    // Only the sign of the vertical speed changes; the position is the one that did not land just
    // before.
    c.velocity = {0, -2, 10};
    c.CheckGround(SkateController::SKATER_PHYSICS_TIMESTEP);
    EXPECT_TRUE(c.isGrounded());
    EXPECT_EQ(c.groundDistance, 0.0f);
    EXPECT_NEAR(c.velocity.y, 0.0f, 1e-4f);  // the landing absorbed the part into the surface
    EXPECT_TRUE(c.isSkatableSlope({0, 1, 0}));
    // The two angles bracket the limit: `maxWallSlope` must lie between 51.6 and 63 degrees for
    // both checks to hold.
    EXPECT_TRUE(c.isSkatableSlope(glm::vec3(0, std::cos(0.9f), std::sin(0.9f))));    // 51.6 degrees
    EXPECT_FALSE(c.isSkatableSlope(glm::vec3(0, std::cos(1.1f), std::sin(1.1f))));  // 63 degrees
}

// --- The jump --------------------------------------------------------------------------------

class JumpWorld : public LedgeWorld {
protected:
    /// Frames until `done` holds (at most `seconds`); the button is as `down` says each frame.
    int Until(const std::function<bool()>& done, double seconds = 5.0) {
        // The condition is tested before each frame, so 0 means that it held already. A condition
        // met by the very last frame is not seen and gives -1, which callers reject by asserting a
        // result of at least 0.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return i;
            engine.Step(kFrame);
        }
        return -1;
    }

    /// Jumps, presses during the fall (just before the landing, or at the top) and holds on.
    void HoldThroughLanding(bool pressJustBeforeLanding) {
        FlatStreet();
        TestSkater s(tuning);
        std::vector<float> jumpTimes;
        s.controller->onJump.Add([&] { jumpTimes.push_back(engine::Time::time()); });
        s.Start();
        Run(0.5);
        s.input->jump = true;
        engine.Step(kFrame);
        s.input->jump = false;
        ASSERT_EQ(jumpTimes.size(), 1u);
        float landed = -1.0f;
        // Added after the first jump, so only the landing is of interest. The time is stored once,
        // and later landings leave it alone.
        s.controller->onGrounded.Add([&](bool g, glm::vec3) {
            if (g && landed < 0.0f) landed = engine::Time::time();
        });
        for (int i = 0; i < 240 && landed < 0.0f; ++i) {
            const SkateController& c = *s.controller;
            // The button goes down here and is not released in this loop, so it stays held through
            // the landing. The two cases differ only in the age of the press: a fall from the top,
            // or the last 0.25 m.
            if (pressJustBeforeLanding ? (c.velocity.y < 0.0f && c.groundDistance < 0.25f) : c.velocity.y < 0.0f)
                s.input->jump = true;
            engine.Step(kFrame);
        }
        ASSERT_GT(landed, 0.0f);
        ASSERT_LT(s.controller->jumpPressStart, landed);
        ASSERT_GT(s.controller->jumpPressStart, 0.0f);
        // Held through the landing: nothing inside the cooldown.
        Run(0.45);
        EXPECT_EQ(jumpTimes.size(), 1u);
        Run(0.5);
        if (pressJustBeforeLanding) {
            ASSERT_EQ(jumpTimes.size(), 2u);
            // The buffered press fires when the cooldown ends, not at the landing. The tolerance
            // allows two and a half frames.
            EXPECT_NEAR(jumpTimes[1] - landed, 0.5f, 2.5f / 60.0f);
        } else {
            // The press had grown too old by the landing, so holding on does nothing; only a
            // release seen by one frame followed by a new press counts.
            EXPECT_EQ(jumpTimes.size(), 1u);
            s.input->jump = false;
            engine.Step(kFrame);
            s.input->jump = true;
            engine.Step(kFrame);
            EXPECT_EQ(jumpTimes.size(), 2u);
        }
    }

    /// Rolls off a high edge and presses `delay` seconds after contact was lost.
    void PressAfterEdge(double delay, bool jumps) {
        // A fall of 6 m takes about 1.1 s, so even the press after 0.4 s still happens in the air.
        Ledge(6.0f);
        TestSkater s(tuning);
        s.controller->SetAirTricks({SkaterTrick::Kickflip, SkaterTrick::IndieGrab});
        // The reset has to follow the new list, because it is what picks the first air trick from
        // it.
        s.controller->Reset();
        int jumpCount = 0;
        s.controller->onJump.Add([&] { ++jumpCount; });
        s.Start();
        ASSERT_GE(Until([&] { return !s.controller->isGrounded(); }), 0);
        Run(delay);
        s.input->jump = true;
        engine.Step(kFrame);
        EXPECT_EQ(jumpCount, jumps ? 1 : 0);
        TrickController* tricks = s.root->GetComponent<TrickController>();
        if (jumps) {
            // Velocity must point upward although the skater was already falling, so the late jump
            // replaces the fall.
            EXPECT_GT(s.controller->velocity.y, 0.0f);
            EXPECT_FALSE(tricks->isHoldingTrick());
            return;
        }
        // The reset picked the first trick of the theme's list; this press takes the next.
        EXPECT_EQ(tricks->trickInput(), SkaterTrick::IndieGrab);
        EXPECT_TRUE(s.controller->isHoldingAirTrick());
        s.input->jump = false;
        engine.Step(kFrame);
        EXPECT_FALSE(tricks->isHoldingTrick());
    }
};

TEST_F(JumpWorld, APressOnTheGroundJumpsOnceAndNoSecondJumpBeforeTheLanding) {
    FlatStreet();
    TestSkater s(tuning);
    int jumps = 0;
    s.controller->onJump.Add([&] { ++jumps; });
    s.Start();
    Run(0.5);
    s.input->jump = true;
    engine.Step(kFrame);
    EXPECT_EQ(jumps, 1);
    EXPECT_FALSE(s.controller->isGrounded());
    EXPECT_GT(s.controller->jumpStart, 0.0f);
    // The jump is raised in one frame and the animator is seen in its jump state in the next.
    engine.Step(kFrame);
    EXPECT_TRUE(s.Playing("Jump"));
    EXPECT_GT(s.controller->velocity.y, 6.5f);
    // Re-pressing in the air does not jump again.
    s.input->jump = false;
    Run(0.2);
    s.input->jump = true;
    Run(0.2);
    // Released well before the landing, so no buffered press can start another jump and spoil the
    // checks below.
    s.input->jump = false;
    EXPECT_EQ(jumps, 1);
    ASSERT_GE(Until([&] { return s.controller->isGrounded(); }), 0);
    EXPECT_LT(s.controller->jumpStart, 0.0f);
    EXPECT_GT(s.controller->jumpEnd, 0.0f);  // the landing opened the cooldown
}

TEST_F(JumpWorld, APressJustBeforeTheLandingHeldThroughItJumpsWhenTheCooldownEnds) {
    HoldThroughLanding(true);
}

TEST_F(JumpWorld, APressOlderThanTheBufferWindowWaitsForAReleaseAndANewPress) {
    HoldThroughLanding(false);
}

TEST_F(JumpWorld, AQuickPressAfterRollingOffAnEdgeJumps) {
    PressAfterEdge(0.1, true);
}

TEST_F(JumpWorld, ALaterPressInTheAirStartsTheNextAirTrickAndReleasingEndsIt) {
    PressAfterEdge(0.4, false);
}

TEST_F(JumpWorld, AJumpCappedToNothingByTheMaximumStillLaysTheVelocityAlongTheSurface) {
    FlatStreet();
    tuning->maxJumpVelocity = 0.0f;
    TestSkater s(tuning);
    s.Start();
    engine.Step(kFrame);
    SkateController& c = *s.controller;
    // Three metres per second into the surface. Projecting this onto the ground alone would leave
    // a speed of 10.
    c.velocity = {0, -3, 10};
    c.groundNormal = {0, 1, 0};
    c.Jump();
    EXPECT_TRUE(c.isGrounded());
    EXPECT_LT(c.jumpStart, 0.0f);
    EXPECT_NEAR(c.velocity.y, 0.0f, 1e-5f);
    // sqrt(3 * 3 + 10 * 10) = sqrt(109), about 10.44: the velocity is turned along the surface
    // with its full length kept.
    EXPECT_NEAR(glm::length(c.velocity), std::sqrt(109.0f), 1e-4f);
}

// --- The capsule -----------------------------------------------------------------------------

TEST_F(SkateWorld, TheCapsuleShrinksAndRisesWithTheBoardsLift) {
    FlatStreet();
    TestSkater s(tuning);
    s.Start();
    const float height = s.capsule->height();
    const glm::vec3 centre = s.capsule->center();
    s.board->transform().SetLocalPosition({0, 0.4f, 0});
    s.controller->UpdateColliderSize();
    // The height loses the whole lift and the centre rises by half of it, so the top of the
    // capsule stays where it was and its bottom goes up with the board by 0.4 m.
    EXPECT_NEAR(s.capsule->height(), height - 0.4f, 1e-5f);
    EXPECT_NEAR(s.capsule->center().y, centre.y + 0.2f, 1e-5f);
    // Back at no lift, the original size must return. Sizes are derived from the default ones, so
    // repeated calls do not add up.
    s.board->transform().SetLocalPosition({0, 0, 0});
    s.controller->UpdateColliderSize();
    EXPECT_NEAR(s.capsule->height(), height, 1e-5f);
    EXPECT_NEAR(s.capsule->center().y, centre.y, 1e-5f);
}

// --- Direction assist ------------------------------------------------------------------------

TEST_F(SkateWorld, TheDirectionAssistBelongsToOneContextAtATime) {
    FlatStreet();
    TestSkater s(tuning);
    SkateController& c = *s.controller;
    engine::GameObject* railA = engine::GameObject::Create("RailA");
    engine::GameObject* railB = engine::GameObject::Create("RailB");
    c.ClearDirectionAssist(railA);  // nothing set: nothing happens
    EXPECT_FALSE(c.directionAssist.has_value());
    c.SetDirectionAssist({1, 0, 0}, railA, 0.5f);
    // The first context keeps its hold: neither the direction nor the strength of this call may
    // get through.
    c.SetDirectionAssist({0, 0, 1}, railB, 1.0f);  // ignored
    ASSERT_TRUE(c.directionAssist.has_value());
    EXPECT_EQ(*c.directionAssist, glm::vec3(1, 0, 0));
    EXPECT_FALSE(c.canSetDirectionAssist(railB));
    c.ClearDirectionAssist(railB);  // ignored
    EXPECT_TRUE(c.isDirectionAssistContext(railA));
    c.ClearDirectionAssist(railA);
    EXPECT_FALSE(c.directionAssist.has_value());
    EXPECT_FLOAT_EQ(c.directionAssistStrength, 0.5f);  // kept
    // Once the owner has cleared the assist, another context may take it.
    EXPECT_TRUE(c.canSetDirectionAssist(railB));
}

}  // namespace

namespace {

// --- The shipped template --------------------------------------------------------------------

TEST_F(SkateWorld, TheSkaterTemplateHasEveryPartTheControllerLooksUpAndRidesAtCruiseSpeed) {
    FlatStreet();
    engine::GameObject* prefab = engine::Resources::LoadTemplate("Zorbi/Skater/Skater");
    ASSERT_NE(prefab, nullptr);
    for (const char* path : {"Character", "Character/Skater", "Character/Skater/Rider", "Character/Board",
                             "Character/Board/Board", "Character/Board/Board/Deck", "CameraTarget"})
        EXPECT_NE(prefab->transform().Find(path), nullptr) << path;
    engine::GameObject* go = engine::Instantiate(*prefab);
    // Placed slightly above the street; `Ground` below puts it down at once.
    go->transform().SetPosition({0, 0.1f, 0});
    auto* skater = go->GetComponent<Skater>();
    ASSERT_NE(skater, nullptr);
    ASSERT_TRUE(skater->movement);
    ASSERT_TRUE(skater->board);
    ASSERT_TRUE(skater->rider);
    SkateController& c = *skater->movement;
    // The masks are stored in the template, so a layer renamed or moved in the project shows up
    // here and not as a skater that passes through things.
    EXPECT_EQ(c.environmentMask, engine::LayerMask::GetMask({"Ground", "Environment", "Ramp"}));
    EXPECT_EQ(c.hazardMask, engine::LayerMask::GetMask({"Hazard", "Pedestrian", "Vehicle"}));
    EXPECT_EQ(c.vehicleMask, engine::LayerMask::GetMask({"Vehicle"}));
    EXPECT_EQ(c.pedestrianMask, engine::LayerMask::GetMask({"Pedestrian"}));
    EXPECT_EQ(c.debrisMask, engine::LayerMask::GetMask({"Debris"}));
    ASSERT_TRUE(c.config());
    EXPECT_FLOAT_EQ(c.config()->boardSettings.groundSpeed, 17.5f);

    engine::GameObject* sectionObject = engine::GameObject::Create("Section");
    // The template has no street around it, and without a section the steps do nothing, so a test
    // section is attached before the load.
    skater->currentSection = sectionObject->AddComponent<skatertest::TestSection>();
    // The street's theme names the air tricks; without one the template's list stands in.
    auto theme = std::make_shared<SkaterThemeInfo>();
    theme->airTricks = {SkaterTrick::HalfFlip, SkaterTrick::Airwalk};
    ThemeInfo::SetCurrent(theme, 0);
    skater->Load();
    c.Ground();
    EXPECT_EQ(c.airTrick(), SkaterTrick::HalfFlip);  // the first of the theme's list after the reset
    // The theme is global; it is cleared as soon as the load has used it, so later tests do not
    // see it.
    ThemeInfo::SetCurrent(nullptr, 0);
    skater->EnableMovement(true);
    Run(2.0);
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.forwardSpeed(), 17.5f, 1e-3f);
    const auto* animator = go->transform().Find("Character")->gameObject().GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->enabled());  // stepped by hand
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, engine::Crc32("Ride"));
}

}  // namespace

namespace {

// --- Hits ------------------------------------------------------------------------------------

class HitWorld : public SkateWorld {
protected:
    // Holds the number of crashes and the details of the latest one, so `type` and `entity` speak
    // for a single crash only when `count` is 1.
    struct Crash {
        int count = 0;
        SkateController::CrashType type{};
        engine::GameObject* entity = nullptr;
    };
    /// Rides at the street's cruise speed for `seconds` and reports the crashes.
    Crash Ride(TestSkater&, double seconds) {
        // The listener writes into this local by reference, so it is removed before the function
        // returns.
        Crash c;
        const int id = SkateController::onCrash.Add(
            [&](SkateController*, glm::vec3, SkateController::CrashType t, engine::GameObject* e) {
                ++c.count;
                c.type = t;
                c.entity = e;
            });
        Run(seconds);
        SkateController::onCrash.Remove(id);
        return c;
    }
};

TEST_F(HitWorld, AHazardAheadCrashesOnceThroughTheScan) {
    FlatStreet();
    // Its near face is at z = 19.5. Two seconds at cruise speed cover about 35 m, so the skater is
    // sure to get there.
    engine::GameObject* cone = StaticBox({0, 0.5f, 20}, {1, 1, 1}, "Hazard");
    StaticBox({0, 0.5f, 21.5f}, {1, 1, 1}, "Hazard");  // a second hazard right behind: one crash only
    TestSkater s(tuning);
    s.Start();
    const Crash c = Ride(s, 2.0);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.type, SkateController::CrashType::Hazard);
    EXPECT_EQ(c.entity, cone);
    EXPECT_LT(s.root->transform().position().z, 20.0f);
    // The crash scales the velocity by `CRASH_VELOCITY_SCALE`, to 17.5 * 0.75 = 13.1 m/s. As no
    // step runs afterwards, the value is still there to read.
    EXPECT_NEAR(glm::length(s.controller->velocity), 17.5f * 0.75f, 0.01f);
}

TEST_F(HitWorld, AVehicleOnAHazardLayerCrashesWithTheVehicleType) {
    FlatStreet();
    engine::GameObject* van = StaticBox({0, 1.0f, 20}, {2, 2, 4}, "Vehicle");
    TestSkater s(tuning);
    // The van's layer is now in both the hazard and the vehicle mask, and the more specific crash
    // type must win.
    s.controller->hazardMask |= engine::LayerMask::GetMask({"Vehicle"});
    s.Start();
    const Crash c = Ride(s, 2.0);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.type, SkateController::CrashType::Vehicle);
    EXPECT_EQ(c.entity, van);
}

TEST_F(HitWorld, AWallHeadOnCrashesWithTheEnvironmentType) {
    FlatStreet();
    StaticBox({0, 1.0f, 30}, {10, 2, 1}, "Environment");
    TestSkater s(tuning);
    s.Start();
    const Crash c = Ride(s, 3.0);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.type, SkateController::CrashType::Environment);
}

TEST_F(HitWorld, AWallMetAtAShallowAngleTurnsTheSkaterAwayWithoutACrash) {
    FlatStreet();
    // A wall on the right closing in on the skater's line at 8 degrees.
    const glm::quat yaw = engine::Quat::AngleAxis(-8.0f, {0, 1, 0});
    // The wall's inner face starts 1.2 m to the right at z = 0 and closes in at 8 degrees, so it
    // crosses the skater's line after 1.2 / tan(8) = 8.5 m.
    StaticBox(glm::vec3(1.2f, 1.0f, 0) + yaw * glm::vec3(0.5f, 0, 40.0f), {1, 2, 80}, "Environment", yaw);
    TestSkater s(tuning);
    s.Start();
    const Crash c = Ride(s, 2.0);
    EXPECT_EQ(c.count, 0);
    // Left is negative. Following the wall would give only -8 degrees.
    EXPECT_LT(Yaw(*s.controller), -15.0f);  // turned away to the left by more than the wall's angle
    EXPECT_FALSE(s.controller->isSkiddingOut());
}

}  // namespace

namespace {

TEST_F(SkateWorld, FinishedTricksCountIntoTheRunStatisticsAndAStartedTrickClearsTheCrouch) {
    FlatStreet();
    TestSkater s(tuning);
    TrickController* tricks = s.root->GetComponent<TrickController>();
    for (auto [id, type] : {std::pair{SkaterTrick::Kickflip, SkaterTrickType::Air},
                            std::pair{SkaterTrick::GrindRailLeft, SkaterTrickType::Grind},
                            std::pair{SkaterTrick::Heligrab, SkaterTrickType::Air}}) {
        // The trick controller must know a trick and its type before the trick is started, so the
        // three are added by hand.
        auto data = std::make_shared<TrickData>();
        data->id = id;
        data->type = type;
        tricks->AddTrick(data);
    }
    s.Start();
    // These counters belong to the process and may not start at 0, so the checks compare
    // differences.
    const int tricksBefore = GameData::tricksCompleted;
    const int grindsBefore = GameData::grindsCompleted;
    const int ridesBefore = GameData::helicopterRides;
    // Set away from 0 so that the first trick start has something to clear.
    s.controller->leanFactor = 0.7f;
    for (SkaterTrick t : {SkaterTrick::Kickflip, SkaterTrick::GrindRailLeft, SkaterTrick::Heligrab}) {
        tricks->OnTrickAnimationStart(t);
        EXPECT_EQ(s.controller->leanFactor, 0.0f);
        tricks->OnTrickAnimationEnd(t);
    }
    // All three count as tricks. The rail trick also counts as a grind, and the `Heligrab` also as
    // a helicopter ride.
    EXPECT_EQ(GameData::tricksCompleted - tricksBefore, 3);
    EXPECT_EQ(GameData::grindsCompleted - grindsBefore, 1);
    EXPECT_EQ(GameData::helicopterRides - ridesBefore, 1);
    // A recorded skater counts nothing.
    s.board->bGhost = true;
    tricks->OnTrickAnimationStart(SkaterTrick::Kickflip);
    tricks->OnTrickAnimationEnd(SkaterTrick::Kickflip);
    EXPECT_EQ(GameData::tricksCompleted - tricksBefore, 3);
}

}  // namespace

namespace {

TEST_F(SkateWorld, ARecordedSkaterStepsButNeverMovesItselfAndTakesItsJumpFromTheRecording) {
    FlatStreet();
    TestSkater s(tuning);
    s.board->bGhost = true;
    s.Start();
    const glm::vec3 start = s.root->transform().position();
    s.input->turn = 1.0f;  // not read for a recorded skater
    // Opposite in sign to the input manager's turn, so the sign of `leanFactor` below shows which
    // of the two was used.
    s.controller->rawTurnInput = -1.0f;
    Run(0.5);
    // Compared exactly: the steps still work out a speed, but they must not move the capsule even
    // slightly.
    EXPECT_EQ(s.root->transform().position(), start);
    EXPECT_NEAR(s.controller->forwardSpeed(), 17.5f, 1e-3f);
    EXPECT_LT(s.controller->leanFactor, 0.0f);
    s.input->jump = true;
    EXPECT_FALSE(s.controller->bJumpingInput());
    s.controller->SetJumpingInput(true);
    EXPECT_TRUE(s.controller->bJumpingInput());
}

TEST_F(SkateWorld, HoldingAnAirTrickBlocksTheLandingAndTouchingDownWithItCrashes) {
    FlatStreet();
    TestSkater s(tuning);
    // With a single trick in the list, the air trick is known to be `Kickflip` after the start.
    s.controller->SetAirTricks({SkaterTrick::Kickflip});
    s.Start();
    engine.Step(kFrame);
    SkateController& c = *s.controller;
    TrickController* tricks = s.root->GetComponent<TrickController>();
    c.Unground();
    tricks->SetTrickInput(c.airTrick());
    ASSERT_TRUE(c.isHoldingAirTrick());
    c.velocity = {0, -2, 10};
    c.transform().SetPosition({0, -0.05f, c.transform().position().z});
    // Position and falling speed would make a landing here; the held trick is what prevents it.
    c.CheckGround(SkateController::SKATER_PHYSICS_TIMESTEP);
    EXPECT_FALSE(c.isGrounded());
    SkateController::CrashType type{};
    const int id = SkateController::onCrash.Add(
        [&](SkateController*, glm::vec3, SkateController::CrashType t, engine::GameObject*) { type = t; });
    // Called directly, since `CheckGround` has just refused to land while the trick is held.
    c.Ground({0, 1, 0}, SkateController::SKATER_PHYSICS_TIMESTEP);
    SkateController::onCrash.Remove(id);
    EXPECT_TRUE(c.isCrashed());
    EXPECT_EQ(type, SkateController::CrashType::LandOnTrick);
    // The crash also lets go of the trick, so the hold does not outlast it.
    EXPECT_FALSE(tricks->isHoldingTrick());
}

}  // namespace
