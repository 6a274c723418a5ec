/*
 * Checks pooled particle effects, the wrapping of particles and the strength of speed streaks. The
 * fixture's Asset builds an effect around an inactive template object, and Manager loads a list of
 * them into a fresh FXManager. The last two tests need no engine fixture, since they call plain
 * calculations directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/TestSupport.h"
#include "engine/math/Quat.h"
#include "engine/render/ParticleSystem.h"
#include "presentation/BoundedParticleSystem.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "presentation/StreakController.h"

namespace {

class EffectsTest : public engine::testing::EngineTest {
protected:
    std::shared_ptr<ParticleFX> Asset(int id, int poolSize = 10) {
        auto* source = engine::GameObject::Create("Dust");
        // The template stays inactive; the test on reuse checks that the copy handed out is
        // active.
        source->SetActive(false);
        auto* system = source->AddComponent<engine::ParticleSystem>();
        // A colour unlike the red tint used later, so that a restored start colour can be told
        // from a kept one.
        system->main.startColor = engine::MinMaxGradient(engine::Color::yellow());
        auto fx = std::make_shared<ParticleFX>();
        fx->effectTemplate = source;
        fx->poolSize = poolSize;
        fx->typeID = id;
        return fx;
    }
    FXManager* Manager(const std::vector<std::shared_ptr<ParticleFX>>& assets) {
        auto* manager = engine::GameObject::Create("FX")->AddComponent<FXManager>();
        manager->Load(assets);
        return manager;
    }
};

TEST_F(EffectsTest, TheEleventhRequestRestartsTheFirstCopyWithItsStartColour) {
    auto fx = Asset(3);
    FXManager* manager = Manager({fx});
    engine::ParticleSystem* first = manager->CreateFX(*fx, {1, 2, 3}, engine::Quat::Identity);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->transform().position(), glm::vec3(1, 2, 3));
    first->main.startColor = engine::MinMaxGradient(engine::Color::red());  // a caller's tint
    // With the first request these make ten, the whole default pool, so none of them may return
    // the first copy.
    for (int i = 0; i < 9; ++i) EXPECT_NE(manager->CreateFX(*fx, {}, engine::Quat::Identity), first);
    // The eleventh request comes round to the first copy again, and its red tint must be gone.
    EXPECT_EQ(manager->CreateFX(*fx, {}, engine::Quat::Identity), first);
    EXPECT_EQ(first->main.startColor.color, engine::Color::yellow());
}

TEST_F(EffectsTest, ForceStaysOnTheCopyAndIdsPlayTheAssetLoadedLast) {
    // One copy per asset, so the pointer that comes back shows which asset was used.
    auto a = Asset(7, 1);
    auto b = Asset(7, 1);
    FXManager* manager = Manager({a, b});
    // The last argument asks for the copy not to be started; the force is what switches on its
    // velocity module.
    engine::ParticleSystem* pushed = manager->CreateFX(*b, {}, engine::Quat::Identity, {0, 4, 0}, false);
    ASSERT_NE(pushed, nullptr);
    EXPECT_FALSE(pushed->isPlaying());
    // Passes no force, so a module that is still enabled afterwards is left over from the call
    // before.
    engine::ParticleSystem* byId = manager->CreateFX(7, {}, engine::Quat::Identity);
    EXPECT_EQ(byId, pushed) << "the id belongs to the asset loaded last";
    EXPECT_TRUE(byId->velocityOverLifetime.enabled) << "the last use's force setting stays";
    // An id that no asset was loaded under gives null, as does an asset that was not loaded.
    EXPECT_EQ(manager->CreateFX(99, {}, engine::Quat::Identity), nullptr);
    ParticleFX unloaded;
    EXPECT_EQ(manager->CreateFX(unloaded, {}, engine::Quat::Identity), nullptr);
}

TEST(EffectsWrap, AParticleLeavingOneFaceComesBackAtTheOther) {
    const glm::vec3 min{-5, 0, 0};
    // x is -5.1, which is -0.1 from the lower face; in a box 10 wide that wraps to 9.9 from it, at
    // x = 4.9. y and z are already inside and stay.
    const glm::vec3 p = BoundedParticleSystem::Wrap({min.x - 0.1f, 1, 2}, min, {10, 10, 10});
    EXPECT_NEAR(p.x, min.x + 9.9f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, 2);
}

// The speeds cover the end of the range, a point beyond it and the middle.
TEST(EffectsStreaks, FullStrengthAtAndAboveTheEndSpeed) {
    StreakController streaks;
    streaks.speedStart = 0.4f;
    streaks.speedEnd = 0.8f;
    streaks.maxAlpha = 0.6f;
    EXPECT_FLOAT_EQ(streaks.AlphaFor(0.8f), 0.6f);
    EXPECT_FLOAT_EQ(streaks.AlphaFor(1.0f), 0.6f);
    // Halfway from 0.4 to 0.8, so half of the 0.6 maximum.
    EXPECT_FLOAT_EQ(streaks.AlphaFor(0.6f), 0.3f);
}

} // namespace
