// The small animators: oscillators, spinners, the pulsing light, the gradient quad and the
// scrolling materials, stepped frame by frame against the engine's clock.

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "world/GetScrollMaterial.h"
#include "world/LightOscillator.h"
#include "world/MaterialScrollController.h"
#include "world/MeshGradient.h"
#include "world/OscillatingMover.h"
#include "world/Rotator.h"
#include "world/TransformOscillator.h"

#include <cmath>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

namespace {

// Adds stepping to a point in time to the engine fixture, so the tests can state expected values
// for exact moments of a swing.
class Animators : public engine::testing::EngineTest {
protected:
    // Steps frames until the game clock reaches `seconds`.
    void RunTo(float seconds) {
        // The target is a reading of the clock, not a duration: RunTo(1.5f) after RunTo(0.5f)
        // steps one more second. The small tolerance avoids an extra frame when the summed frame
        // times end just under the target.
        while (engine::Time::time() < seconds - 1e-4f)
            StepFrames(1);
    }
};

// The expected heights fit offset 1 plus sin(π × t) × 0.5 × magnitude 2: 1 + 1 = 2 at 0.5 s and 1
// - 1 = 0 at 1.5 s. The axes that are not switched on must keep their starting 3 and 7.
TEST_F(Animators, APositionOscillatorSwingsItsAxisAroundTheOffset) {
    engine::GameObject* go = engine::GameObject::Create("Bob");
    go->transform().SetPosition({3, 0, 7});
    auto* osc = go->AddComponent<TransformOscillator>();
    osc->y = true;
    osc->magnitude = 2;
    osc->offset = {0, 1, 0};
    RunTo(0.5f);
    EXPECT_NEAR(go->transform().position().y, 2.0f, 1e-3f);
    RunTo(1.5f);
    EXPECT_NEAR(go->transform().position().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(go->transform().position().z, 7.0f);
    // Only y is switched on, so y comes from the first vector and x and z from the second.
    EXPECT_EQ(osc->GetStep({1, 2, 3}, {4, 5, 6}), glm::vec3(4, 2, 6));
}

TEST_F(Animators, ARotationOscillatorSwingsHalfATurnEachWay) {
    engine::GameObject* go = engine::GameObject::Create("Sign");
    auto* osc = go->AddComponent<TransformOscillator>();
    osc->target = TransformOscillator::TransformOscillation::Rotation;
    osc->y = true;
    osc->local = true;
    RunTo(0.25f);
    // sin(π/4) × 0.5 × 360 = 127.3 degrees about y
    const float angle = glm::radians(127.279f);
    EXPECT_NEAR(go->transform().forward().x, std::sin(angle), 2e-3f);
    EXPECT_NEAR(go->transform().forward().z, std::cos(angle), 2e-3f);
    // sin(1.5π) is -1, so the angle is -1 × 0.5 × 360 = -180 degrees and forward points along -z.
    RunTo(1.5f);
    EXPECT_NEAR(go->transform().forward().z, -1.0f, 1e-3f) << "the far end of the swing: half a turn";
}

TEST_F(Animators, TheMoverBobsAndANonZeroXOffsetKeepsMovingItAlong) {
    engine::GameObject* go = engine::GameObject::Create("Balloon");
    auto* mover = go->AddComponent<OscillatingMover>();
    // Puts the mover on the same scaled game clock that RunTo watches.
    mover->useUnscaledTime = false;
    mover->height = 2;
    mover->posOffset = {1, 0, 0};
    RunTo(0.5f);
    // At 0.5 s the sine is at its peak, and the rise is half of the height: 2 × 0.5 = 1.
    EXPECT_NEAR(go->transform().position().y, 1.0f, 1e-3f);
    // An offset of 1 per frame over roughly 30 frames gives about 30, so 10 is a loose lower bound
    // that does not depend on the exact frame count.
    EXPECT_GT(go->transform().position().x, 10.0f) << "x grows by the offset every frame";
}

TEST_F(Animators, TheRotatorTurnsAtItsRate) {
    engine::GameObject* go = engine::GameObject::Create("Fan");
    auto* r = go->AddComponent<Rotator>();
    r->useUnscaledTime = true;
    r->yRotationSpeed = 90;
    StepFrames(30);
    // 30 frames make about half a second, and 90 degrees per second then gives 45. The tolerance
    // is a little more than one frame's turn of 1.5 degrees, so one frame more or less still
    // passes.
    EXPECT_NEAR(go->transform().localEulerAngles().y, 45.0f, 1.6f);
}

TEST_F(Animators, TheLightPulsesBetweenItsBounds) {
    engine::GameObject* go = engine::GameObject::Create("Lamp");
    auto* light = go->AddComponent<engine::Light>();
    auto* osc = go->AddComponent<LightOscillator>();
    osc->minIntensity = 1;
    osc->maxIntensity = 3;
    osc->speed = 0; // holds game time 0's value
    StepFrames(2);
    // At speed 0 the sine stays 0, which leaves the midpoint of the bounds: (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(light->intensity, 2.0f);
    // At a speed of π the sine reaches 1 after half a second, which is the upper bound of 3.
    osc->speed = 3.14159265f;
    RunTo(0.5f);
    EXPECT_NEAR(light->intensity, 3.0f, 1e-3f);
}

TEST_F(Animators, TheGradientShadesTheQuadsCornersOnItsOwnMesh) {
    auto shared = std::make_shared<engine::Mesh>();
    // The first four vertices are the quad's corners, with indices 1 and 3 along the top edge (y =
    // 1). The fifth lies outside the quad, to check what happens to extra vertices.
    shared->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}});
    engine::GameObject* go = engine::GameObject::Create("Sky");
    go->AddComponent<engine::MeshFilter>()->sharedMesh = shared;
    auto* g = go->AddComponent<MeshGradient>();
    g->topColor = engine::Color::red();
    g->bottomColor = engine::Color::blue();
    StepFrames(1);
    ASSERT_NE(g->mesh, nullptr);
    // The gradient must colour a mesh of its own; writing to the shared one would tint every other
    // object that uses it.
    EXPECT_NE(g->mesh, shared);
    EXPECT_TRUE(shared->colors32().empty()) << "the shared mesh is untouched";
    const auto& c = g->mesh->colors32();
    ASSERT_EQ(c.size(), 5u);
    // Index 0 is a bottom corner and so blue; 1 and 3 are top corners and so red.
    EXPECT_EQ(c[0].b, 255);
    EXPECT_EQ(c[1].r, 255);
    EXPECT_EQ(c[3].r, 255);
    EXPECT_EQ(c[4].a, 0) << "vertices past the quad stay transparent black";
}

TEST_F(Animators, ScrollingMaterialsWrapOncePerSecondAndAreSharedByIndex) {
    engine::GameObject* holder = engine::GameObject::Create("Scroller");
    // Kept inactive while the component is added and its list filled, so that the controller
    // already has its materials when it is activated.
    holder->SetActive(false);
    auto* scroll = holder->AddComponent<MaterialScrollController>();
    auto water = std::make_shared<engine::Material>("Custom/VertexColor");
    scroll->mats.push_back({water, {1, 0}, {0, 0}});
    holder->SetActive(true);
    ASSERT_EQ(MaterialScrollController::instance, scroll);
    EXPECT_EQ(scroll->GetMaterial(1), nullptr) << "an index equal to the count gives none";
    const auto clone = scroll->GetMaterial(0);
    ASSERT_NE(clone, nullptr);
    // Scrolling writes the texture offset, so it has to happen on a clone to leave the source
    // material as it was.
    EXPECT_NE(clone, water);

    engine::GameObject* a = engine::GameObject::Create("A");
    a->AddComponent<engine::MeshRenderer>();
    a->AddComponent<GetScrollMaterial>();
    engine::GameObject* b = engine::GameObject::Create("B");
    b->AddComponent<engine::MeshRenderer>();
    b->AddComponent<GetScrollMaterial>();
    // Both renderers must hold the very same clone, so that one offset update moves them together.
    // No frame is stepped in between: the material is expected as soon as the component is added.
    EXPECT_EQ(a->GetComponent<engine::MeshRenderer>()->sharedMaterial(), clone);
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->sharedMaterial(), clone);

    float last = 0;
    int wraps = 0;
    for (int frame = 0; frame < 130; ++frame) {
        StepFrames(1);
        const float x = clone->mainTextureOffset().x;
        // The offset only grows between wraps, so a smaller value than the last frame's marks one.
        if (x < last)
            ++wraps;
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        last = x;
    }
    // 130 frames are about 2.17 s; at one unit per second the offset passes 1 and 2, and so wraps
    // twice.
    EXPECT_EQ(wraps, 2) << "a little over two seconds, two wraps";
    EXPECT_EQ(water->mainTextureOffset().x, 0.0f) << "the original material is untouched";
}

} // namespace
