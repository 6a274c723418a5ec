// Picking the current theme, the theme assets of the content, the per-theme sky and the
// theme's fog and light as the level applies them.

#include "core/Global.h"
#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "world/SkaterThemeInfo.h"
#include "world/SkyboxRenderer.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

#include <gtest/gtest.h>

namespace {

// Runs against the content directory and clears the static theme, preference and sky state before
// and after each test. Without that, a theme or sky picked in one test would still be held in the
// next.
class Themes : public engine::testing::EngineTest {
protected:
    Themes() {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        // The theme set's path starts with Global::ResourceRoot(), so a root remembered from
        // before must be dropped once the content root changes.
        Global::ForgetResourceRoot();
        Forget();
        SkaterThemeInfo::SetupCallbacks();
    }
    ~Themes() override {
        Forget();
        // Forget does not touch these static hooks. Left unset, a random pick has a range of 1 and
        // yields theme 0.
        ThemeInfo::GetRandomThemeRange = {};
        ThemeInfo::OverrideThemeIndex = {};
        engine::RenderSettings::Reset();
    }
    static void Forget() {
        engine::Prefs::DeleteAll();
        // The null theme, not the id 0, is what makes the next current() pick afresh.
        ThemeInfo::SetCurrent(nullptr, 0);
        ThemeInfo::themeOverride = -1;
        ThemeInfoSet::SetInstance(nullptr);
        SkyboxRenderer::Reset();
    }
};

TEST_F(Themes, TheSetHoldsTheFourThemesByIdWithTheirStreetStates) {
    const ThemeInfoSet* set = ThemeInfoSet::instance();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->data.size(), static_cast<size_t>(SkaterThemeInfo::THEME_COUNT));
    // Both arrays are in id order. An id is a position in the set, so reordering the asset's
    // entries fails here.
    const char* names[] = {"SanFrancisco", "LA", "Zombies", "NewYork"};
    const char* states[] = {"hills", "beach", "zombies", "city"};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(dynamic_cast<SkaterThemeInfo*>(set->data[i].get()), nullptr) << i;
        EXPECT_EQ(set->data[i]->name(), names[i]) << "the asset name is the sky and cache folder";
        EXPECT_TRUE(set->data[i]->GetState(states[i])) << names[i];
    }
}

TEST_F(Themes, ThePreferencePicksTheThemeAndABadOneARandomThemeForThisProcess) {
    EXPECT_EQ(ThemeInfo::current()->name(), "SanFrancisco") << "no stored preference: theme 0";
    EXPECT_EQ(ThemeInfo::currentIndex, 0);

    // EnsureInit returns at once while a theme is held, so the theme is dropped before a new
    // preference can take effect.
    ThemeInfo::SetCurrent(nullptr, 0);
    ThemeInfo::SetThemePreference(3);
    EXPECT_EQ(ThemeInfo::current()->name(), "NewYork");

    ThemeInfo::SetCurrent(nullptr, 0);
    // The stored preference is still 3 from above, so theme 2 can only come from the override.
    ThemeInfo::themeOverride = 2;
    EXPECT_EQ(ThemeInfo::current()->name(), "Zombies") << "the override replaces the preference";
    ThemeInfo::themeOverride = -1;

    // The pick is random, so it is repeated to give an id outside 0 to 3 a fair chance to show.
    // The preference 7 lies past the four entries, which sends EnsureInit to SetRandomTheme.
    for (int round = 0; round < 20; ++round) {
        ThemeInfo::SetCurrent(nullptr, 0);
        ThemeInfo::SetThemePreference(7);
        ASSERT_NE(ThemeInfo::current(), nullptr);
        EXPECT_GE(ThemeInfo::currentIndex, 0);
        EXPECT_LT(ThemeInfo::currentIndex, 4);
        EXPECT_EQ(engine::Prefs::GetInt("ThemeIndex"), 7) << "the stored preference stays as it was";
    }
}

TEST_F(Themes, SetThemeSwitchesTheCurrentThemeButNotThePreference) {
    ThemeInfo::SetThemePreference(1);
    ThemeInfo::SetTheme(2);
    EXPECT_EQ(ThemeInfo::current()->name(), "Zombies");
    EXPECT_EQ(ThemeInfo::GetThemePreference(), 1);
    // The id 9 is kept although the set has four entries. The check below reads CurrentStateFlags
    // because current() would find no theme held, pick one and change currentIndex.
    ThemeInfo::SetTheme(9);
    EXPECT_EQ(ThemeInfo::currentIndex, 9);
    EXPECT_TRUE(ThemeInfo::CurrentStateFlags().empty()) << "an id outside the set leaves no theme asset";
}

TEST_F(Themes, FogAndAmbientComeFromTheTheme) {
    ThemeInfo::SetTheme(2);
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    ASSERT_NE(theme, nullptr);
    theme->ApplyFogSettings();
    theme->ApplyAmbientLightSettings();
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, theme->fogStart);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, theme->fogEnd);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogColor.g, theme->fogColor.g);
    EXPECT_FLOAT_EQ(engine::RenderSettings::ambientGroundColor.r, theme->ambientGroundColor.r);
}

// The sky's size and colour depth follow the device's memory; faces come from the theme's folder.
TEST_F(Themes, TheSkyIsHalfSizeIn16BitColourOnSmallDevices) {
    struct Case {
        float megabytes;
        int edge;
        engine::TextureFormat format;
    };
    // A device with 512 MB gets the 512-pixel sky in RGB565 and one with 2048 MB the 1024-pixel
    // sky in RGB24. A reported size of 0 must not count as a small device.
    for (const Case c :
         {Case{512, 512, engine::TextureFormat::RGB565}, Case{0, 1024, engine::TextureFormat::RGB24},
          Case{2048, 1024, engine::TextureFormat::RGB24}}) {
        // Each case loads the same theme, and a theme already loaded is not loaded again, so
        // without this reset the later cases would see the first case's sky.
        SkyboxRenderer::Reset();
        SkyboxRenderer::systemMemoryMegabytes = [c] { return c.megabytes; };
        int called = 0;
        SkyboxRenderer::LoadFromResources(1, false, [&called] { ++called; });
        ASSERT_NE(SkyboxRenderer::currentTex, nullptr) << c.megabytes;
        // Read straight after the call with no frame stepped, so the load must have completed
        // before it returned.
        EXPECT_EQ(called, 1);
        EXPECT_EQ(SkyboxRenderer::currentTex->edge(), c.edge) << c.megabytes;
        EXPECT_EQ(SkyboxRenderer::currentTex->format(), c.format) << c.megabytes;
        EXPECT_EQ(SkyboxRenderer::currentTheme, 1);
        EXPECT_FALSE(SkyboxRenderer::asyncLoadInProgress);
    }
}

TEST_F(Themes, TheSkyLoadsOncePerThemeAndShowsThroughTheSkyMaterial) {
    SkyboxRenderer::systemMemoryMegabytes = [] { return 512.0f; };
    SkyboxRenderer::ApplySkybox(2, false);
    ASSERT_NE(SkyboxRenderer::skyMaterial, nullptr);
    EXPECT_EQ(SkyboxRenderer::skyMaterial->name(), "NewSky");
    EXPECT_EQ(engine::RenderSettings::skybox, SkyboxRenderer::skyMaterial);
    EXPECT_EQ(SkyboxRenderer::skyMaterial->GetTexture("_Tex"), SkyboxRenderer::currentTex);
    // +Y is the zenith colour of the Zombies sky (dark), -Y its ground: not black, not white.
    const auto& top = SkyboxRenderer::currentTex->GetPixels32(engine::CubemapFace::PositiveY);
    EXPECT_LT(top[0].r, 60);
    // A sum above 0 rules out the plain black that a sky without faces gives.
    EXPECT_GT(top[0].r + top[0].g + top[0].b, 0);

    // Comparing the pointer shows that the second load kept the same cubemap rather than building
    // an equal one.
    const auto loaded = SkyboxRenderer::currentTex;
    int called = 0;
    SkyboxRenderer::LoadFromResources(2, false, [&called] { ++called; });
    EXPECT_EQ(called, 1) << "the theme already loaded completes at once";
    EXPECT_EQ(SkyboxRenderer::currentTex, loaded);

    // The argument is the theme to keep. Theme 2 is the loaded one, so nothing is released; the
    // later call with 0 names another theme, so the sky goes.
    SkyboxRenderer::Unload(2);
    EXPECT_EQ(SkyboxRenderer::currentTex, loaded) << "the kept theme stays";
    SkyboxRenderer::Unload(0);
    EXPECT_EQ(SkyboxRenderer::currentTex, nullptr);
    EXPECT_EQ(SkyboxRenderer::currentTheme, -1);
    // The material has to drop the texture as well, or it would go on referring to the unloaded
    // sky.
    EXPECT_EQ(SkyboxRenderer::skyMaterial->GetTexture("_Tex"), nullptr);
}

TEST_F(Themes, ASkyWithoutFacesStillLoadsBlack) {
    SkyboxRenderer::systemMemoryMegabytes = [] { return 512.0f; };
    // Theme 6 is past the four ids of the set, and the empty callback must be accepted. The load
    // still counts as done, so currentTheme becomes 6.
    SkyboxRenderer::LoadFromResources(6, false, {});
    ASSERT_NE(SkyboxRenderer::currentTex, nullptr);
    EXPECT_EQ(SkyboxRenderer::currentTex->GetPixels32(engine::CubemapFace::NegativeZ)[0].r, 0);
    EXPECT_EQ(SkyboxRenderer::currentTheme, 6);
}

} // namespace
