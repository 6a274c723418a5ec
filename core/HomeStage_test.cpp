// The home scene's stage from a cold start on the real content: dressed in the current theme,
// its title models in place, the camera's move out of the splash, the rig's view buttons
// shown with the front screen only, and the theme's world atlas put into the street's material
// on the way to a level.

#include <memory>

#include <glm/glm.hpp>

#include "core/HomeManager.h"
#include "core/SplashToFrontend.h"
#include "core/StartupTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "screens/HomeMainScreen.h"
#include "ui/ScreenManagerMain.h"
#include "world/MeshGradient.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

namespace {

using startup_testing::StartupTest;

// Starts each test with no screen or theme state from the one before, because these statics
// outlive the engine that filled them.
class HomeStageTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        HomeMainScreen::ResetForTests();
        // The themes hold templates of an earlier test's engine: load them again.
        ThemeInfo::SetCurrent(nullptr, 0);
        // Both theme references are let go before the unload, so that they do not keep the earlier
        // test's themes in use.
        ThemeInfoSet::SetInstance(nullptr);
        (void)engine::Resources::UnloadUnusedAssets();
    }
    void TearDown() override {
        StartupTest::TearDown();
        // Reset again after the base teardown, so that a later test does not begin with this
        // test's home screen.
        HomeMainScreen::ResetForTests();
    }
    // Loads scene 0 and steps until scene 2 is the active one, for at most 400 steps, then gives
    // the new scene two more steps before the caller looks at it. It returns void because
    // ASSERT_TRUE needs a plain return.
    void ColdStartToHome() {
        engine.scenes().LoadScene(0);
        ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2; }, 400));
        Step(2);
    }
    // Gives the transform rather than the object, so that callers can go on with paths relative to
    // it; null when the path is not found.
    static engine::Transform* Find(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go != nullptr ? &go->transform() : nullptr;
    }
};

// The expected values are read from the current theme, not written out here, so the test holds
// whichever theme is current.
TEST_F(HomeStageTest, TheHomeStageWearsTheCurrentThemeAndShowsItsTitleModels) {
    ColdStartToHome();
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    ASSERT_NE(theme, nullptr);
    engine::Transform* camera = Find("HomeStage/FrontEndCamera");
    ASSERT_NE(camera, nullptr);
    auto* gradient = camera->Find("Plates/Skyline/Ground")->gameObject().GetComponent<MeshGradient>();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->topColor, theme->titleScreen.groundGradientTop);
    EXPECT_EQ(gradient->bottomColor, theme->titleScreen.groundGradientBottom);
    // Both plates are compared by pointer: they must share the theme's own material, and a copy
    // with equal settings would fail.
    for (const char* plate : {"Plates/Skyline", "Plates/Skyline/Image"})
        EXPECT_EQ(camera->Find(plate)->gameObject().GetComponent<engine::Renderer>()->sharedMaterial(),
                  theme->titleScreen.skyline)
            << plate;
    // Exactly one child each: none would mean the effect was not created, two that the stage was
    // dressed twice.
    EXPECT_EQ(camera->Find("Plates/Clouds")->childCount(), 1u) << "the theme's clouds";
    EXPECT_EQ(camera->Find("Background")->childCount(), 1u) << "the theme's background";
    engine::Transform* models = Find("HomeStage/HomeModels");
    ASSERT_NE(models, nullptr);
    ASSERT_EQ(models->childCount(), 1u);
    // The suffix marks an instantiated copy, so this shows that the model came from the set the
    // theme names.
    EXPECT_EQ(models->GetChild(0)->name(), theme->titleScreen.modelSet + " (Clone)");
}

TEST_F(HomeStageTest, TheCameraMovesOutOfTheSplashOnceAndTheRigMenuFollowsTheFrontScreen) {
    ColdStartToHome();
    auto* move = Find("HomeStage/FrontEndCamera/Dolly")->gameObject().GetComponent<SplashToFrontend>();
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->moved());
    engine::Transform* lens = Find("HomeStage/FrontEndCamera/Dolly/Lens");
    // The length of the local position is the lens's distance from the dolly. It is read soon
    // after arrival, and 200 steps later less than a tenth may be left: from 20 units, under 2.
    const float start = glm::length(lens->localPosition());
    Step(200);
    EXPECT_LT(glm::length(lens->localPosition()), start * 0.1f) << "the dolly came in to the home view";

    engine::GameObject* rigMenu = &Find("HomeStage")->Find("RigMenu")->gameObject();
    ASSERT_NE(rigMenu, nullptr);
    EXPECT_FALSE(rigMenu->activeSelf()) << "not over the title screen";
    // Opening a screen is followed by two steps before the menu is checked, here and below, so
    // that the change can reach it.
    ScreenManagerMain::instance->Open(0, 1);
    Step(2);
    EXPECT_TRUE(rigMenu->activeSelf());
    ASSERT_NE(HomeMainScreen::instance, nullptr);
    // Kept as a copy, so the distance below is measured from where the camera stood before
    // EnterScreens moved it.
    const glm::vec3 home = HomeMainScreen::instance->sceneCameraXForm->position();
    HomeMainScreen::instance->EnterScreens(2);
    Step(120);
    EXPECT_GT(glm::distance(HomeMainScreen::instance->sceneCameraXForm->position(), home), 1.0f);
    ScreenManagerMain::instance->Open(1, -1);  // Me
    Step(2);
    EXPECT_FALSE(rigMenu->activeSelf());
}

// Switches the theme first and then goes through the bridge scene, which must put the new theme's
// atlas into the material that the global settings hold.
TEST_F(HomeStageTest, TheBridgePutsTheThemesWorldAtlasIntoTheStreetMaterial) {
    ColdStartToHome();
    ThemeInfo::SetTheme(2);
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    ASSERT_NE(theme, nullptr);
    // Holding the pointer keeps this texture alive across the scene change, so the comparison
    // below is with the same object.
    const std::shared_ptr<engine::Texture> atlas = theme->worldAtlas;
    ASSERT_NE(atlas, nullptr);
    // The instance is declared as the base type; the cast gives null when the running settings
    // object is of another class.
    auto* global = dynamic_cast<SkaterGlobal*>(Global::instance);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(global->worldAtlas, nullptr) << "the settings name the street's material";
    BridgeScene::LoadNextScene(1);
    Step(3);
    EXPECT_EQ(global->worldAtlas->mainTexture(), atlas);
    // Loading by path must give the same material object, not an equal one, or the atlas would not
    // show on what draws with the loaded one.
    EXPECT_EQ(engine::Resources::Load<engine::Material>("Common/Materials/Street"), global->worldAtlas)
        << "the street's templates draw with the material that took the atlas";
}

} // namespace
