#include <set>

#include <gtest/gtest.h>

#include "core/Global.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/resources/Resources.h"
#include "presentation/ActionCamera.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSourcePool.h"
#include "presentation/FXManager.h"
#include "presentation/GameCamera.h"
#include "presentation/ParticleFX.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeInfo.h"

namespace {

using LevelContentTest = engine::testing::AudioTest;

// The level's template carries the cameras' and the sound manager's tuning by field name; a
// misspelt name would silently leave a code default.
TEST_F(LevelContentTest, TheLevelTemplateSetsUpTheCamerasAndTheSound) {
    engine::GameObject* level = engine::Resources::LoadTemplate("Zorbi/Level/GameManager");
    ASSERT_NE(level, nullptr);
    // The game manager on the root runs the game; the parts below it are taken one by one.
    for (const char* part : {"GameCamera", "ActionCamera", "SoundPool"})
        engine::Instantiate(level->transform().Find(part)->gameObject());

    ASSERT_NE(GameCamera::Instance, nullptr);
    GameCamera& follow = *GameCamera::Instance;
    EXPECT_TRUE(follow.gameCamera);
    EXPECT_TRUE(follow.streakPivot);
    EXPECT_TRUE(follow.introShotAXForm);
    EXPECT_FLOAT_EQ(follow.maxDistanceSmooth, 0.3f);
    EXPECT_FLOAT_EQ(follow.groundPanSmoothingMax.y, 0.3f);
    EXPECT_FLOAT_EQ(follow.groundImpactDuration, 0.4f);

    ASSERT_NE(ActionCamera::Instance, nullptr);
    EXPECT_EQ(ActionCamera::Instance->obstructionMask, 769u);
    EXPECT_FLOAT_EQ(ActionCamera::Instance->followOffset.z, -4.0f);

    const AudioManager* audio = level->GetComponent<AudioManager>();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->soundBank);
    EXPECT_EQ(audio->soundBank->soundEffects.size(), 38u);
    for (int theme = 0; theme < 4; ++theme) {
        ThemeInfo::SetTheme(theme);
        const auto* info = dynamic_cast<const SkaterThemeInfo*>(ThemeInfo::current().get());
        ASSERT_NE(info, nullptr) << theme;
        EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>(info->gameAudioPath)) << info->gameAudioPath;
    }
    ThemeInfo::SetCurrent(nullptr, 0);
    EXPECT_TRUE(audio->outroClip && audio->homeMusicClip && audio->ambientClip);
    for (const char* child : {"Music", "Ambient"})
        EXPECT_NE(level->transform().Find(child)->gameObject().GetComponent<engine::AudioSource>(), nullptr);
    ASSERT_NE(AudioSourcePool::instance, nullptr);
    EXPECT_EQ(AudioSourcePool::instance->sources().size(), 16u);
}

// Every effect the game asks for by asset or by replay id is pooled in the level: the replay's
// ids are unique and each copy can be seen.
TEST_F(LevelContentTest, TheLevelsEffectsManagerPoolsEveryEffectAsset) {
    const auto assets = engine::Resources::LoadAll<ParticleFX>("Zorbi/ParticleFX");
    ASSERT_GE(assets.size(), 10u);
    Global::ForgetResourceRoot();  // the manager reads the shipped root, not an earlier test's
    engine::GameObject* tpl = engine::Resources::LoadTemplate("Zorbi/Level/FX");
    ASSERT_NE(tpl, nullptr);
    engine::Instantiate(*tpl);
    ASSERT_NE(FXManager::instance, nullptr);
    std::set<int> ids;
    for (const auto& fx : assets) {
        EXPECT_TRUE(ids.insert(fx->typeID).second) << fx->name() << ": id " << fx->typeID << " is taken";
        EXPECT_GE(fx->typeID, 0) << fx->name();
        EXPECT_LE(fx->typeID, 255) << fx->name();
        engine::ParticleSystem* copy = FXManager::instance->CreateFX(fx->typeID, {0, 1, 0}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(copy, nullptr) << fx->name();
        EXPECT_NE(copy->gameObject().GetComponent<engine::ParticleSystemRenderer>(), nullptr) << fx->name();
        copy->Step(0.05f);
        EXPECT_GT(copy->particleCount(), 0) << fx->name() << " bursts at once";
    }
}

}  // namespace
