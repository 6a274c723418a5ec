// What the repel and shrink power-ups do to the street: a repelled prop is taken over by one
// push and blasted away; a shrunk prop shrinks over the power-up's time and keeps its size.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"
#include "skater/PowerupPush.h"
#include "skater/PowerupResize.h"
#include "skater/Repellable.h"
#include "skater/Resizable.h"

namespace {

// Tests the repel and shrink power-ups against street props in a small physics scene. PowerupAt
// builds a power-up that stays inactive, and PropAt builds a prop that each test places within its
// radius. A test then activates the power-up, steps frames so that the overlap is noticed, and
// reads the result from the prop. The fixed step is set in the constructor, before a test creates
// its objects.
class Targets : public engine::testing::EngineTest {
protected:
    Targets() { engine::Time::SetFixedDeltaTime(1.0f / 30.0f); }

    /// A power-up's collider object as the skater's power-up template lays it out, switched off.
    template <class P>
    static P* PowerupAt(const char* layer, glm::vec3 at, float radius) {
        engine::GameObject* go = engine::GameObject::Create(layer);
        // Inactive before the components are added, so a test can still set fields such as scale
        // and time before the power-up begins.
        go->SetActive(false);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform().SetPosition(at);
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetIsTrigger(true);
        return go->AddComponent<P>();
    }

    /// A street prop with a kinematic body.
    template <class T>
    static T* PropAt(glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create("Prop");
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        // Kinematic to begin with, so a later isKinematic() of false shows that the push released
        // the body.
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        return go->AddComponent<T>();
    }
};

TEST_F(Targets, ARepelledPropBelongsToThePushThatReachedItAndIsBlastedAway) {
    auto* prop = PropAt<Repellable>({2, 0, 0});
    int repels = 0;
    prop->onRepel->Add([&] { ++repels; });
    auto* push = PowerupAt<PowerupPush>("PowerupRepel", {0, 0, 0}, 4.0f);
    // Same place and radius as the first push, so the prop at x = 2 lies inside both and the order
    // of activation decides who gets it.
    auto* other = PowerupAt<PowerupPush>("PowerupRepel", {0, 0, 0}, 4.0f);
    StepFrames(2);
    push->gameObject().SetActive(true);
    StepFrames(2);
    ASSERT_EQ(prop->activePush(), push);
    EXPECT_EQ(repels, 1);
    EXPECT_FALSE(prop->rb()->isKinematic());
    EXPECT_EQ(push->items().size(), 1u);

    other->gameObject().SetActive(true);
    StepFrames(2);
    EXPECT_EQ(prop->activePush(), push) << "a second repel collider does not take it over";
    EXPECT_TRUE(other->items().empty());
    StepFrames(20);
    // The prop began at x = 2 and the push sits at the origin, so moving away from it means a
    // growing x.
    EXPECT_GT(prop->transform().position().x, 2.05f) << "blasted away from the push's centre";
    EXPECT_GT(prop->rb()->velocity().x, 0.1f);

    // Switched off, it leaves its push.
    prop->gameObject().SetActive(false);
    EXPECT_EQ(prop->activePush(), nullptr);
    EXPECT_TRUE(push->items().empty());
}

TEST_F(Targets, ARepelledPropBecomesDestructibleAfterASecondAndIsRemovedFarAway) {
    auto* prop = PropAt<Repellable>({1, 0, 0});
    auto* push = PowerupAt<PowerupPush>("PowerupRepel", {0, 0, 0}, 4.0f);
    push->gameObject().SetActive(true);
    StepFrames(2);
    ASSERT_EQ(prop->activePush(), push);
    EXPECT_FALSE(prop->explodeOnCollision);
    // The check 52 frames after activation must still fall within the second and the one at 72
    // frames past it, so these counts depend on the frame length that StepFrames uses.
    StepFrames(50);
    EXPECT_FALSE(prop->explodeOnCollision) << "within the first second";
    StepFrames(20);
    EXPECT_TRUE(prop->explodeOnCollision);
    // Without a destructible it is switched off 200 m from where it was repelled.
    push->gameObject().SetActive(false);
    // With the push off, no gravity and no velocity, the prop stays where the next lines put it:
    // 199 and then 201 along z from its start at z = 0, one on each side of the limit.
    prop->rb()->SetUseGravity(false);
    prop->rb()->SetVelocity({0, 0, 0});
    prop->rb()->SetPosition({1, 0, 199.0f});
    StepFrames(2);
    EXPECT_TRUE(prop->gameObject().activeSelf());
    prop->rb()->SetPosition({1, 0, 201.0f});
    StepFrames(2);
    EXPECT_FALSE(prop->gameObject().activeSelf());
}

TEST_F(Targets, AShrunkPropShrinksOverThePowerupsTimeKeepsItsSizeAndIsRestoredWhenReused) {
    auto* prop = PropAt<Resizable>({1, 0, 0});
    int shrinks = 0;
    prop->onResize->Add([&] { ++shrinks; });
    auto* resize = PowerupAt<PowerupResize>("PowerupResize", {0, 0, 0}, 3.0f);
    resize->scale = 0.5f;
    resize->time = 0.5f;
    // A straight ramp from 0 to 1, so partway through the time the scale lies strictly between 1
    // and 0.5.
    resize->resizeCurve.SetKeys({{0, 0, 1, 1}, {1, 1, 1, 1}});
    resize->gameObject().SetActive(true);
    StepFrames(4);
    ASSERT_TRUE(prop->isScaled);
    EXPECT_EQ(shrinks, 1);
    const float early = prop->transform().localScale().x;
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(early, 1.0f);
    EXPECT_GT(Resizable::nextSound, engine::Time::time()) << "no second shrink sound within 0.25 s";
    StepFrames(60);
    EXPECT_NEAR(prop->transform().localScale().x, 0.5f, 1e-3f);
    resize->gameObject().SetActive(false);
    StepFrames(5);
    EXPECT_NEAR(prop->transform().localScale().x, 0.5f, 1e-3f) << "ending the power-up does not restore it";
    // Deactivation is what restores the prop: isScaled clears and the scale returns to 1, so a
    // reused prop starts at full size.
    prop->gameObject().SetActive(false);
    EXPECT_FALSE(prop->isScaled);
    EXPECT_EQ(prop->transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
