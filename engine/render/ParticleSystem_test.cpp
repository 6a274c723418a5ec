/*
 * Drives particle systems and trails by hand in fixed time steps and checks counts, positions and
 * built geometry against numbers worked out in advance. Most tests take a silent system from Make,
 * switch on just the settings they are about, then start it with Play or Emit and advance it with
 * Run. StepFrames is used where the engine's own frame loop has to do the stepping or the drawing.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

class ParticleTest : public testing::EngineTest {
protected:
    // Builds a system that emits nothing by itself: no play on awake, zero rate, and a lifetime of
    // 100 s that outlasts the tests which leave it alone. What a test counts therefore comes from
    // its own settings.
    ParticleSystem* Make(const char* name = "FX", Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->SetActive(false);  // so the settings below are in place before it wakes
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = 0.0f;
        ps->main.startLifetime = 100.0f;
        go->SetActive(true);
        return ps;
    }
    // Rounds to the nearest whole number of steps, since the division may land just under it: 0.9
    // / 0.1 + 0.5 is about 9.5 and gives 9 steps. Without the 0.5 a quotient of 8.9999 would lose
    // a step.
    static void Run(ParticleSystem* ps, float seconds, float dt = 0.1f) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) ps->Step(dt);
    }
    NullDevice device;
};

TEST_F(ParticleTest, RateAndBurstCountsOverOneCycle) {
    ParticleSystem* ps = Make();
    ps->main.duration = 1.0f;
    ps->main.loop = false;
    ps->main.startLifetime = 10.0f;
    ps->emission.rateOverTime = 10.0f;
    ps->emission.bursts = {{0.0f, 5.0f, 1, 0.01f}, {0.5f, 3.0f, 2, 0.2f}};  // 5 at 0; 3 at 0.5 and 0.7
    ps->Play();
    Run(ps, 1.0f);
    // 10 per second for 1 s, one burst of 5, and a burst of 3 fired twice.
    EXPECT_EQ(ps->particleCount(), 10 + 5 + 6);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // the last cycle's particles still fade
    // Particles live 10 s and the last were born by 1 s, so running on to 11 s outlives them all.
    // Only then does the system count as stopped.
    Run(ps, 10.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, LoopingBurstsRepeatEachCycleAndMaxParticlesCaps) {
    ParticleSystem* ps = Make();
    ps->main.duration = 1.0f;
    ps->emission.bursts = {{0.0f, 2.0f}};
    ps->Play();
    Run(ps, 2.5f);
    EXPECT_EQ(ps->particleCount(), 6);  // at 0, 1 and 2 s
    // The six particles are still alive, so when the next cycle starts at 3 s the burst of 100
    // finds room for just one.
    ps->main.maxParticles = 7;
    ps->emission.bursts = {{0.0f, 100.0f}};
    Run(ps, 1.0f);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleTest, LifetimesAgeAndExpire) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = MinMaxCurve::Between(1.0f, 2.0f);
    ps->Emit(50);
    ASSERT_EQ(ps->particleCount(), 50);
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.startLifetime, 1.0f);
        EXPECT_LE(p.startLifetime, 2.0f);
    }
    // The shortest possible life is 1 s, so none may be gone at 0.9 s. The next run reaches 2.1 s,
    // past the longest life of 2 s.
    Run(ps, 0.9f);
    EXPECT_EQ(ps->particleCount(), 50);
    Run(ps, 1.2f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, MotionGravityAndVelocityOverLifetime) {
    ParticleSystem* ps = Make();
    // With the shape off, the start direction is fixed, so the end position can be predicted
    // exactly.
    ps->shape.enabled = false;
    ps->main.startSpeed = 2.0f;  // along +z
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.x = 3.0f;
    ps->Emit(1);
    Run(ps, 1.0f);
    const Particle& p = ps->particles()[0];
    // Over 1 s the start speed of 2 moves it 2 along z, while the module's 3 adds movement along x
    // without replacing the start speed.
    EXPECT_NEAR(p.position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 2.0f, 1e-4f);
    // Empties the list so that index 0 below is the newly emitted particle and not the one from
    // the first half.
    ps->Clear();
    ps->velocityOverLifetime.enabled = false;
    ps->main.startSpeed = 0.0f;
    ps->main.gravityModifier = 1.0f;
    ps->Emit(1);
    Run(ps, 1.0f);
    // Starting from rest, 1 s of gravity at modifier 1 gives 9.81 downwards.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-3f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    ParticleSystem* local = Make("Local");
    ParticleSystem* world = Make("World");
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        ps->shape.enabled = false;
        ps->main.startSpeed = 0.0f;
        // Emit at one place, then move the emitter away: a world particle must stay at x = 5,
        // while a local one has to follow to z = 10.
        ps->transform().SetPosition({5, 0, 0});
        ps->Emit(1);
        ps->transform().SetPosition({0, 0, 10});
    }
    EXPECT_EQ(world->particles()[0].position, glm::vec3(5, 0, 0));
    // Local positions do not change when the emitter moves, so the test reads the renderer's
    // bounds, which apply the transform. With a single particle the centre of the box is the
    // particle itself.
    auto* r = local->gameObject().AddComponent<ParticleSystemRenderer>();
    EXPECT_EQ(r->bounds().center, glm::vec3(0, 0, 10));  // local particles ride along
}

TEST_F(ParticleTest, ShapesKeepParticlesInside) {
    ParticleSystem* ps = Make();
    ps->main.startSpeed = 0.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.scale = {10, 2, 4};
    ps->Emit(200);
    for (const Particle& p : ps->particles()) {
        // The scale is the full edge length, so a box of 10 x 2 x 4 reaches 5, 1 and 2 from its
        // centre.
        EXPECT_LE(std::abs(p.position.x), 5.0f);
        EXPECT_LE(std::abs(p.position.y), 1.0f);
        EXPECT_LE(std::abs(p.position.z), 2.0f);
    }
    ps->Clear();
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    // The box's scale is reset so that the radius alone limits the sphere.
    ps->shape.scale = glm::vec3(1);
    ps->shape.radius = 2.0f;
    ps->Emit(200);
    for (const Particle& p : ps->particles()) EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
}

TEST_F(ParticleTest, PlayStopClearPauseAndPlayOnAwake) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child", &parent->transform());
    parent->Play();  // with children
    EXPECT_TRUE(child->isPlaying());
    child->Emit(3);
    // The parent's Play started the child, but the child can be stopped alone.
    child->Stop();  // stopped at once; the particles fade on
    EXPECT_FALSE(child->isPlaying());
    EXPECT_TRUE(child->IsAlive());
    child->Step(1.0f);
    // The default lifetime of 100 s keeps all three alive through the 1 s step, and a stopped
    // system adds none.
    EXPECT_EQ(child->particleCount(), 3);
    child->Play();  // a stopped system plays again while its old particles fade
    EXPECT_TRUE(child->isEmitting());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isStopped());
    EXPECT_FALSE(child->IsAlive());
    parent->Play();
    parent->Emit(2);
    parent->Clear(false);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_TRUE(parent->isPlaying());  // clearing keeps it playing
    parent->Emit(1);
    parent->Pause();
    // Copied by value before the step, so it can be compared with the same particle afterwards:
    // equal while paused, smaller once playing again.
    const float before = parent->particles()[0].remainingLifetime;
    parent->Step(1.0f);
    EXPECT_EQ(parent->particles()[0].remainingLifetime, before);
    parent->Play();
    parent->Step(1.0f);
    EXPECT_LT(parent->particles()[0].remainingLifetime, before);

    // Built without Make, which turns playOnAwake off; here the default settings are what is
    // tested. Waking the object must start the system.
    auto* go = GameObject::Create("Auto");
    go->SetActive(false);
    auto* autoPlay = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(autoPlay->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(autoPlay->isPlaying());
    StepFrames(9);  // steps itself with the frame time: 0.15 s at the default 10 per second
    // 0.15 s at 10 per second is 1.5 particles, of which only the whole one has been emitted.
    EXPECT_EQ(autoPlay->particleCount(), 1);
}

TEST_F(ParticleTest, GetAndSetParticlesAndOverLifetimeLooks) {
    ParticleSystem* ps = Make();
    ps->colorOverLifetime.enabled = true;
    Gradient fade;
    // Both looks run from full to nothing, so a particle at half its life should show grey 0.5 and
    // half its start size, 4 * 0.5 = 2.
    fade.SetKeys({{Color::white(), 0}, {Color::black(), 1}}, {{1, 0}, {1, 1}});
    ps->colorOverLifetime.color = MinMaxGradient::Over(fade);
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = MinMaxCurve::Over(AnimationCurve::Linear(0, 1, 1, 0));
    std::vector<Particle> in(3);
    for (int i = 0; i < 3; ++i) {
        in[static_cast<std::size_t>(i)].position = {static_cast<float>(i), 0, 0};
        in[static_cast<std::size_t>(i)].startLifetime = 2.0f;
        in[static_cast<std::size_t>(i)].remainingLifetime = 1.0f;  // half way
        in[static_cast<std::size_t>(i)].startSize = 4.0f;
    }
    in[2].remainingLifetime = 0.0f;  // dead: dropped
    ps->SetParticles(in, 3);
    EXPECT_FALSE(ps->isPlaying());  // setting particles starts nothing
    EXPECT_TRUE(ps->IsAlive());
    // Larger than needed on purpose: the return value, not the vector's size, tells how many
    // entries were filled.
    std::vector<Particle> out(10);
    ASSERT_EQ(ps->GetParticles(out), 2);
    EXPECT_EQ(out[1].position, glm::vec3(1, 0, 0));
    const Color c = ps->CurrentColor(out[0]);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->CurrentSize(out[0]), 2.0f, 1e-4f);
}

// Speed and cone direction are random, yet two systems with default seeds must match particle by
// particle. One runs its whole second before the other starts, so drawing from a shared random
// stream would make them differ.
TEST_F(ParticleTest, SameSeedSameParticles) {
    ParticleSystem* a = Make("A");
    ParticleSystem* b = Make("B");
    for (ParticleSystem* ps : {a, b}) {
        ps->main.startSpeed = MinMaxCurve::Between(1, 5);
        ps->shape.shapeType = ParticleSystemShapeType::Cone;
        ps->emission.rateOverTime = 30.0f;
        ps->Play();
        Run(ps, 1.0f);
    }
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[static_cast<std::size_t>(i)].position, b->particles()[static_cast<std::size_t>(i)].position);
}

TEST_F(ParticleTest, RenderersBuildCameraFacingGeometry) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    ParticleSystem* ps = Make();
    ps->transform().SetPosition({0, 0, 10});
    ps->main.startSpeed = 0.0f;
    auto* pr = ps->gameObject().AddComponent<ParticleSystemRenderer>();
    pr->SetSharedMaterial(std::make_shared<Material>("Particles/Alpha"));
    ps->Emit(5);
    glm::mat4 model;
    const Mesh* quads = pr->PrepareDraw(*cam, model);
    ASSERT_TRUE(quads);
    // Five quads of 4 vertices and 2 triangles: 20 vertices and 5 * 6 = 30 indices.
    EXPECT_EQ(quads->vertexCount(), 20);
    EXPECT_EQ(quads->GetIndices().size(), 30u);

    auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->SetSharedMaterial(std::make_shared<Material>("Particles/Alpha"));
    trail->time = 10.0f;
    for (const glm::vec3 at : {glm::vec3(2, 1, 5), glm::vec3(1, 0, 5), glm::vec3(0, 0, 5)}) {
        trail->transform().SetPosition(at);
        trail->Step(0.1f);
    }
    const Mesh* ribbon = trail->PrepareDraw(*cam, model);
    ASSERT_TRUE(ribbon);
    // Three trail points with two edge vertices apiece make 6. The two stretches between them take
    // 2 triangles each, which is 12 indices.
    EXPECT_EQ(ribbon->vertexCount(), 6);
    EXPECT_EQ(ribbon->GetIndices().size(), 12u);
    // The ribbon faces the camera: both edge points of the first joint differ only in y.
    EXPECT_NEAR(ribbon->vertices()[0].x, ribbon->vertices()[1].x, 1e-5f);

    StepFrames(1);
    // One draw for the particles and one for the trail; the triangles are the two meshes' index
    // counts divided by three.
    EXPECT_EQ(device.lastFrame().drawCalls, 2);
    EXPECT_EQ(device.lastFrame().triangles, 10 + 4);
}

TEST_F(ParticleTest, TrailAddsPointsAsItMovesAndForgetsOldOnes) {
    auto* go = GameObject::Create("Board");
    auto* trail = go->AddComponent<TrailRenderer>();
    // Falls between two multiples of the 0.1 s step, so rounding in the summed ages cannot decide
    // whether a point survives.
    trail->time = 0.55f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        go->transform().SetPosition({0, 0, i * 0.25f});
        trail->Step(0.1f);
    }
    // Points every 0.5 m (every other step), each living 0.55 s: the last three remain.
    EXPECT_EQ(trail->positionCount(), 3);
    // The newest point has the highest index. It was set at i = 8, where z is 2.0; the last move
    // to 2.25 is too short for another.
    EXPECT_EQ(trail->GetPosition(2), glm::vec3(0, 0, 2.0f));
    trail->emitting = false;
    // Another 0.6 s exceeds the 0.55 s life of even the newest point, and with emitting off none
    // replaces it.
    for (int i = 0; i < 6; ++i) trail->Step(0.1f);
    EXPECT_EQ(trail->positionCount(), 0);
}

} // namespace
} // namespace engine
