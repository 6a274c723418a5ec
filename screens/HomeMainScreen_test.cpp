// The camera-rig home menu over a small rig: which screen shows, where the camera and the tab
// indicator go, how a move eases out and which completion callback runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Transform.h"
#include "screens/HomeMainScreen.h"

namespace {

using engine::GameObject;

// Builds the rig and a camera up front and leaves the menu to each test, which calls `Menu()` and
// then steps frames. The viewpoints lie 10 apart on x, so the camera's x tells which one it
// reached: 20 is screen 2, 40 the main view.
class HomeMainScreenTest : public engine::testing::EngineTest {
protected:
    // The rig has to exist before `Menu()` runs: a menu holds its viewpoints as soon as the
    // component is added, and the sub-view test reads them without stepping a frame.
    HomeMainScreenTest() {
        // `openScreenIndex` is static and outlives a menu, so it is put back before and after each
        // test; otherwise a menu from an earlier test could make this one open at screen 1.
        HomeMainScreen::ResetForTests();
        // Viewpoint i stands at x = 10 i; screen 1 has a sub-view and an inactive child.
        GameObject* rig = GameObject::Create(HomeMainScreen::RIG_OBJECT);
        // The bound is inclusive because the main view has a viewpoint too: View0 to View3 for the
        // screens, then View4 at x = 40.
        for (int i = 0; i <= HomeMainScreen::SCREEN_COUNT; ++i) {
            GameObject* view = GameObject::Create("View" + std::to_string(i), &rig->transform());
            view->transform().SetPosition({10.0f * static_cast<float>(i), 0, 0});
        }
        GameObject* sub = GameObject::Create("Above", rig->transform().GetChild(1));
        sub->transform().SetPosition({10, 5, 0});
        GameObject::Create("Off", rig->transform().GetChild(1))->SetActive(false);
        camera = GameObject::Create("Camera");
        // This is the main view's viewpoint, so a move to screen 2 starts 40 - 20 = 20 units away.
        camera->transform().SetPosition({40, 0, 0});
    }
    ~HomeMainScreenTest() override { HomeMainScreen::ResetForTests(); }

    static GameObject* Button(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, &parent->transform());
        go->AddComponent<engine::Button>();
        return go;
    }
    // Builds the object tree whose names and nesting the menu relies on, and adds `HomeMainScreen`
    // last so that its children already exist. The camera is assigned after that, before the first
    // frame is stepped.
    HomeMainScreen* Menu() {
        GameObject* root = GameObject::Create("Menu");
        root->AddComponent<engine::CanvasGroup>();
        GameObject* home = GameObject::Create("HomeUI", &root->transform());
        GameObject* select = GameObject::Create("ScreenSelect", &home->transform());
        for (int i = 0; i < 4; ++i) Button("Select" + std::to_string(i), select);
        GameObject* screensUI = GameObject::Create("ScreensUI", &root->transform());
        GameObject* list = GameObject::Create("Screens", &screensUI->transform());
        for (int i = 0; i < 4; ++i) GameObject::Create("Screen" + std::to_string(i), &list->transform());
        GameObject* tabs = GameObject::Create("Tabs", &screensUI->transform());
        GameObject::Create("ScreenIndicator", &tabs->transform());
        for (int i = 0; i < 4; ++i) {
            Button("Tab" + std::to_string(i), tabs)->transform().SetPosition({0, 100.0f * static_cast<float>(i), 0});
        }
        Button("BackToMain", screensUI);
        auto* menu = root->AddComponent<HomeMainScreen>();
        menu->sceneCameraXForm = &camera->transform();
        return menu;
    }
    // Invokes the listeners directly, without pointer input, so whether the button could really be
    // hit plays no part. `path` must lead to an object with a `Button`, as both results are
    // dereferenced.
    static void Click(GameObject* root, const std::string& path) {
        root->transform().Find(path)->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    }
    [[nodiscard]] float CameraX() const { return camera->transform().position().x; }

    GameObject* camera = nullptr;
};

TEST_F(HomeMainScreenTest, AScreenButtonShowsItsScreenAndTheCameraEasesOutToItsViewpoint) {
    HomeMainScreen* menu = Menu();
    StepFrames(1);
    GameObject& root = menu->gameObject();
    EXPECT_TRUE(menu->homeUI->activeSelf());
    EXPECT_FALSE(menu->screensUI->activeSelf());
    for (const auto& screen : menu->screens) EXPECT_FALSE(screen->activeSelf());
    StepFrames(90);  // the opening glide to the main view ends

    Click(&root, "HomeUI/ScreenSelect/Select2");
    EXPECT_FALSE(menu->homeUI->activeSelf());
    EXPECT_TRUE(menu->screensUI->activeSelf());
    EXPECT_TRUE(menu->screens[2]->activeSelf());
    // No frame has passed since the click: the screens switch at once, while the camera's move is
    // only reset to its start.
    EXPECT_EQ(menu->progression, 0.0f);
    // Each step covers the elapsed share of what is left, so the steps shrink, then it lands.
    std::vector<float> left{CameraX() - 20.0f};
    // At one transition per second, 25 frames end before the move does, so every sample must still
    // be strictly nearer than the one before.
    for (int i = 0; i < 25; ++i) {
        StepFrames(1);
        left.push_back(CameraX() - 20.0f);
    }
    for (std::size_t i = 1; i < left.size(); ++i) EXPECT_LT(left[i], left[i - 1]) << "frame " << i;
    EXPECT_LT(left[24] - left[25], left[0] - left[1]) << "the move eases out";
    StepFrames(40);
    EXPECT_FLOAT_EQ(CameraX(), 20.0f);
    EXPECT_GE(menu->progression, 1.0f);
    // The indicator went to the screen's tab.
    EXPECT_FLOAT_EQ(menu->currentTabIndicator->position().y, 200.0f);

    Click(&root, "ScreensUI/Tabs/Tab3");
    EXPECT_FALSE(menu->screens[2]->activeSelf());
    EXPECT_TRUE(menu->screens[3]->activeSelf());
    // No frame passes between the two clicks, so the camera is still at x = 20 and glides from
    // there to 40 without heading for screen 3 at 30.
    Click(&root, "ScreensUI/BackToMain");
    EXPECT_TRUE(menu->homeUI->activeSelf());
    EXPECT_FALSE(menu->screens[3]->activeSelf());
    StepFrames(70);
    EXPECT_FLOAT_EQ(CameraX(), 40.0f);
}

TEST_F(HomeMainScreenTest, ANewCallbackForTheSameScreenIsKeptUntilTheMoveEnds) {
    HomeMainScreen* menu = Menu();
    StepFrames(90);
    std::vector<std::string> done;
    menu->GoToScreen(1, [&] { done.push_back("first"); });
    StepFrames(10);
    // Replaces the pending callback in mid-move, so "first" must never be recorded.
    menu->GoToScreen(1, [&] { done.push_back("second"); });
    EXPECT_GT(menu->progression, 0.0f) << "the same screen does not restart the move";
    StepFrames(60);
    EXPECT_EQ(done, std::vector<std::string>{"second"});
    StepFrames(30);
    EXPECT_EQ(done.size(), 1u) << "it runs once";
}

TEST_F(HomeMainScreenTest, SubViewsAreTheViewpointsActiveDescendantsAndAMissingOneFallsBack) {
    HomeMainScreen* menu = Menu();
    ASSERT_EQ(menu->cameraScreenPositions[1].size(), 2u) << "the inactive child is no viewpoint";
    menu->EnterScreens(1);
    // Sub-view 0 is View1 itself at (10, 0, 0) and sub-view 1 is "Above" at (10, 5, 0), so y alone
    // tells them apart.
    menu->GoToScreenSubView(1);
    StepFrames(70);
    EXPECT_FLOAT_EQ(camera->transform().position().y, 5.0f);
    // Screen 3 has no second viewpoint: the camera goes to the screen's own.
    menu->GoToScreen(3);
    StepFrames(70);
    // Comparing the whole vector also checks that y came back from 5 to 0.
    EXPECT_EQ(camera->transform().position(), glm::vec3(30, 0, 0));
}

TEST_F(HomeMainScreenTest, TheFirstMenuOfAProcessOpensAtTheMainViewAndLaterOnesAtScreenOne) {
    HomeMainScreen* first = Menu();
    EXPECT_EQ(first->currentScreenIndex, HomeMainScreen::MAIN_VIEW);
    engine::Destroy(&first->gameObject());
    StepFrames(1);
    // Nothing resets the static between the two menus, so this one opens by what the first left
    // behind.
    HomeMainScreen* second = Menu();
    StepFrames(1);
    EXPECT_EQ(second->currentScreenIndex, 1);
    EXPECT_TRUE(second->screensUI->activeSelf());
    EXPECT_TRUE(second->screens[1]->activeSelf());
    EXPECT_EQ(HomeMainScreen::instance, second);
    StepFrames(70);
    EXPECT_FLOAT_EQ(CameraX(), 10.0f);
}

} // namespace
