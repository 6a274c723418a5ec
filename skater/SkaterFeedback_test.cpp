// What the player hears and sees of the skater: the board's surface sounds, dust and skid marks,
// the rider's jump, scream and knocks, on the shipped templates with the shipped sounds and effects.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/SessionReport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioMaterial.h"
#include "presentation/AudioMaterialManager.h"
#include "presentation/FXManager.h"
#include "skater/SkaterTestSupport.h"
#include "skater/WheelEffects.h"
#include "world/traffic/Vehicle.h"

namespace {

using CrashType = SkateController::CrashType;
using Action = AudioMaterialManager::Action;

// Raises the skater's movement events by hand and checks what can be heard and seen as a result.
// Evidence comes from two sides: the session report counts sounds and effects by kind, while the
// loop channel, skid trails and particle copies show what is active right now. The report, the
// effects manager and the home audio are set up before a test spawns its skater. Counts are never
// reset within a test, so later checks compare running totals or differences.
class SkaterFeedback : public skatertest::SkaterFixture {
protected:
    SkaterFeedback() {
        SessionReport::Enable();  // starts the counts afresh
        engine::GameObject::Create("FX")->AddComponent<FXManager>();
        engine::Instantiate(*engine::Resources::LoadTemplate("Zorbi/StartScreen/HomeAudio"));
    }
    /// How many of `kind` the session report counted in `section` ("sounds", "effects").
    static int Counted(const char* section, const char* kind) {
        const nlohmann::json report = SessionReport::Document();
        // A kind that never occurred has no entry and counts as 0. The check is required, because
        // indexing a const json object with a missing key is undefined.
        if (!report.contains(section) || !report[section].contains(kind)) return 0;
        return report[section][kind].get<int>();
    }
    static int Sounds(const char* kind) { return Counted("sounds", kind); }
    static int Effects(const char* kind) { return Counted("effects", kind); }
    // As a member it is built before the constructor body runs, so the audio system already exists
    // when the home audio template is instantiated.
    engine::AudioSystem audio{"null"};
};

TEST_F(SkaterFeedback, LandingSoundsTheSurfaceAndRaisesDustWhereTheBoardTouchesDown) {
    Skater* s = Spawn();
    Board* board = s->board.get();
    AudioMaterialManager* surface = board->audioMaterial.get();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(board->groundedFX);
    // A single landing at 6 m/s downwards has to produce three things: the landing sound, the
    // rolling loop and the dust.
    s->movement->onGrounded.Invoke(true, {0, -6, 0});
    EXPECT_EQ(Sounds("Surface/Land"), 1);
    EXPECT_EQ(Sounds("Surface/Skating"), 1) << "rolling on after the landing";
    EXPECT_TRUE(surface->loopChannel->isPlaying());
    EXPECT_EQ(surface->loopChannel->clip(), surface->materials[0].Clip(Action::Skating)) << "the street is stone";
    EXPECT_EQ(Effects("LandingDust"), 1);
    const FXManager::Effect* dust = FXManager::instance->Find(*board->groundedFX);
    ASSERT_NE(dust, nullptr);
    // The manager plays pooled copies of an effect, so the copy is examined and not the template
    // the board refers to.
    const engine::ParticleSystem* copy = dust->pool.front().get();
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_LT(glm::distance(copy->transform().position(), board->groundedFXPos->position()), 1e-4f);

    s->movement->onGrounded.Invoke(false, {});
    EXPECT_FALSE(surface->loopChannel->isPlaying()) << "silent in the air";
    // Stopping while already in the air must not start the loop again.
    s->movement->onMovement.Invoke(false);
    EXPECT_FALSE(surface->loopChannel->isPlaying());
}

TEST_F(SkaterFeedback, AGhostsBoardSoundsButRaisesNoDust) {
    // The second argument spawns a recorded skater. The landing is the same as in the test above,
    // so only that difference can keep the dust away.
    Skater* s = Spawn({0, 0, 0}, true);
    s->movement->onGrounded.Invoke(true, {0, -6, 0});
    EXPECT_EQ(Sounds("Surface/Land"), 1);
    EXPECT_EQ(Effects("LandingDust"), 0);
}

TEST_F(SkaterFeedback, GrindingOnARailSoundsMetalUntilTheBoardIsBackOnStone) {
    Skater* s = Spawn();
    AudioMaterialManager* surface = s->board->audioMaterial.get();
    // The boxes are 0.1 m high and centred 0.1 m under the board, which puts their top 0.05 m
    // below it, within reach of the surface lookup.
    const glm::vec3 under = s->board->transform().position() + glm::vec3(0, -0.1f, 0);
    engine::GameObject* rail = Box("Rail", under, {0.1f, 0.1f, 4}, "Default");
    rail->AddComponent<AudioMaterial>()->type = AudioMaterialManager::Material::Type::Metal;
    // The frame lets the physics take in the new rail before the grind event asks what lies under
    // the board.
    StepFrames(1);
    s->movement->onGrind.Invoke(true);
    EXPECT_EQ(surface->material, AudioMaterialManager::Material::Type::Metal);
    EXPECT_EQ(Sounds("Surface/Grind"), 1);
    s->movement->onGrind.Invoke(false);
    EXPECT_FALSE(surface->loopChannel->isPlaying());
    // The pavement takes the same place, so the rail must go first or it could still be the
    // surface found.
    rail->SetActive(false);
    // The type is left at its default, which the check below expects to be stone.
    Box("Pavement", under, {2, 0.1f, 4}, "Ground")->AddComponent<AudioMaterial>();
    StepFrames(1);
    s->movement->onGrounded.Invoke(true, {0, -2, 0});
    EXPECT_EQ(surface->material, AudioMaterialManager::Material::Type::Stone) << "the street carries its surface";
}

TEST_F(SkaterFeedback, ASkidOutSoundsOnceAndLeavesOneMarkPerWheel) {
    Skater* s = Spawn();
    const auto& wheels = s->board->wheelEffects;
    ASSERT_EQ(wheels.size(), 2u) << "one effect at each rear wheel";
    s->movement->onMovement.Invoke(true);
    s->movement->onSkidOut.Invoke();
    s->movement->onSkidOut.Invoke();
    // Two skid-outs give two sounds, not four: the sound belongs to the event, the marks to each
    // wheel.
    EXPECT_EQ(Sounds("Skid"), 2);
    for (const auto& w : wheels) {
        EXPECT_TRUE(w->isSkidEmitting);
        EXPECT_TRUE(w->skidTrail->emitting);
    }
    s->movement->onGrounded.Invoke(false, {});
    for (const auto& w : wheels) EXPECT_FALSE(w->skidTrail->emitting) << "the mark ends in the air";
}

TEST_F(SkaterFeedback, TheRiderJumpsScreamsAndFeelsEveryHardKnock) {
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    s->movement->onJump.Invoke();
    EXPECT_EQ(Sounds("Jump"), 1);
    // The crash gets a riding speed, so that the rider is thrown as in play and not dropped from a
    // standstill.
    s->movement->velocity = {0, 0, 8};
    s->movement->Crash(CrashType::Hazard, nullptr);
    EXPECT_EQ(Sounds("PlayerScream"), 1);
    // Fast enough for the heavy sound, as the first case below shows, so only the window opened by
    // the scream can silence it.
    r->BoneImpact(r->pelvis->position(), 12.0f, {0, 1, 0});
    EXPECT_EQ(Sounds("PlayerHurtHeavy"), 0) << "the first knocks after the scream are silent";
    EXPECT_EQ(Effects("ImpactDebris"), 1) << "but they show";

    struct Case {
        float speed;
        int heavy, light, flesh, debris, puff;
    };
    // The debris and puff totals start from what the silenced knock has already raised; the hurt
    // and flesh sounds start from zero.
    int heavy = 0, light = 0, flesh = 0, debris = Effects("ImpactDebris"), puff = Effects("ImpactPuff");
    // Columns are speed, heavy, light, flesh, debris, puff. At 12 m/s all but the light cry occur,
    // at 10 the light cry and a puff, at 6 nothing. After the second row the expected totals are
    // heavy 1, light 1 and flesh 1.
    for (const Case& c : {Case{12, 1, 0, 1, 1, 1}, Case{10, 0, 1, 0, 0, 1}, Case{6, 0, 0, 0, 0, 0}}) {
        // Both waiting times are cleared, so that the speed alone decides and not the knock just
        // before.
        r->nextImpactTime = r->nextImpactDebrisTime = 0.0f;
        r->BoneImpact(r->pelvis->position(), c.speed, {0, 1, 0});
        heavy += c.heavy, light += c.light, flesh += c.flesh, debris += c.debris, puff += c.puff;
        EXPECT_EQ(Sounds("PlayerHurtHeavy"), heavy) << c.speed;
        EXPECT_EQ(Sounds("PlayerHurtLight"), light) << c.speed;
        EXPECT_EQ(Sounds("HitFlesh"), flesh) << c.speed;
        EXPECT_EQ(Effects("ImpactDebris"), debris) << c.speed;
        EXPECT_EQ(Effects("ImpactPuff"), puff) << c.speed;
    }
}

// A vehicle is one body whose colliders sit on its children: a limb that knocks one rings metal,
// a knock on a body without a `Vehicle` does not.
TEST_F(SkaterFeedback, ALimbKnockingAVehicleRingsMetal) {
    for (const bool vehicle : {false, true}) {
        // The first skater and his crate are not removed, so the second pair is set up 10 m to the
        // side.
        const float x = vehicle ? 10.0f : 0.0f;
        Skater* s = Spawn({x, 0, 0});
        engine::GameObject* body = engine::GameObject::Create(vehicle ? "Van" : "Crate");
        body->transform().SetPosition({x, 1.5f, 2.5f});
        // A kinematic body neither falls nor gives way, so the shell stays in the rider's path.
        body->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        if (vehicle) body->AddComponent<Vehicle>();
        engine::GameObject* shell = engine::GameObject::Create("Collision", &body->transform());
        // Crate and van both get this layer, which leaves the `Vehicle` component on the parent as
        // the only difference between them.
        shell->SetLayer(engine::LayerMask::NameToLayer("Vehicle"));
        shell->AddComponent<engine::BoxCollider>()->SetSize({3, 3, 1});
        // Counted as a difference, because the report keeps its totals from one pass to the next.
        const int before = Sounds("HitMetal");
        s->movement->velocity = {0, 0, 8};
        s->movement->Crash(CrashType::Hazard, nullptr);
        // One second at 60 frames, time for the thrown rider to reach the shell, whose near face
        // is at z = 2.
        StepFrames(60);
        if (vehicle)
            EXPECT_GT(Sounds("HitMetal"), before) << "the van rings";
        else
            EXPECT_EQ(Sounds("HitMetal"), before) << "a crate does not";
    }
}

}  // namespace
