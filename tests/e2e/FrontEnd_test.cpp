// The front end's menu tree, headless over the shipped home scene: every page reached from the
// main menu and left again, with its buttons and with the back key.

#include <string>
#include <vector>

#include "core/Persist.h"
#include "core/SplashScreen.h"
#include "core/StartupTestSupport.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "online/BriskoMessages.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "screens/MeScreen.h"
#include "shop/InsufficientFundsDialog.h"
#include "ui/BriskoStandaloneInputModule.h"
#include "ui/BriskoTouchInputModule.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

namespace {

using Root = ScreenManagerMain::Screen;
using Home = HomeScreen::Screen;

// Every test starts on the front page: set-up loads scene 0, waits for the home scene and taps
// past the title. The helpers look the screens up through their singletons on each call, so they
// keep working after a test loads a scene again, while a page or button pointer saved before the
// load does not.
class FrontEnd : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The hook is static but captures this fixture, so `TearDown` has to clear it before the
        // fixture is destroyed. While it is set, addresses land in `opened` instead of going to a
        // browser.
        BriskoMessages::openUrl = [this](const std::string& address) { opened.push_back(address); };
        engine.scenes().LoadScene(0);
        // Both conditions matter: the home scene has to be the active one (build index 2) and its
        // `HomeScreen` has to exist before `At` can dereference it. The wait gives up after 600
        // steps.
        ASSERT_TRUE(StepUntil([this] { return activeBuildIndex() == 2 && HomeScreen::instance; }, 600));
        Step(5);
        Script("frame 0 tap 400 300");
        Step(2);
        ASSERT_TRUE(At(Root::Home, Home::Front));
    }
    void TearDown() override {
        BriskoMessages::openUrl = nullptr;
        StartupTest::TearDown();
    }
    /// The front-end root shows `screen` and, under Home, `page`.
    [[nodiscard]] static bool At(Root screen, Home page) {
        // Neither singleton is tested for null here, so a test that loads a scene or may leave the
        // front end asserts on the instances first.
        return ScreenManagerMain::instance->current == static_cast<int>(screen) &&
               HomeScreen::instance->current == static_cast<int>(page);
    }
    [[nodiscard]] static bool At(Root screen) { return ScreenManagerMain::instance->current == static_cast<int>(screen); }
    /// Clicks the button at `path` under the shown page of the root's child `screen`.
    static void Click(engine::GameObject* page, const std::string& path) {
        // A failed assertion returns from this helper, not from the test that called it, which is
        // why callers go on to check where the click led. The button's event is invoked directly,
        // so neither layout nor hit testing is covered here; the test with real taps does that.
        ASSERT_NE(page, nullptr);
        engine::Transform* child = page->transform().Find(path);
        ASSERT_NE(child, nullptr) << path;
        auto* button = child->gameObject().GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Invoke();
    }
    static engine::GameObject* Page(Home page) { return &HomeScreen::instance->Get(static_cast<int>(page))->gameObject(); }
    static engine::GameObject* Child(Root screen) { return &ScreenManagerMain::instance->Get(static_cast<int>(screen))->gameObject(); }
    void Back() {
        // Frame 0 counts from this call, so each script starts its own timeline. The key goes
        // through the real input path, and the steps after it let the page change finish.
        Script("frame 0 key tap escape");
        Step(3);
    }

    std::vector<std::string> opened;
};

TEST_F(FrontEnd, MeTabsMarkTheirPlateAndBackLeavesUnlessTheFundsDialogIsUp) {
    Click(Page(Home::Front), "Tabs/Me");
    ASSERT_TRUE(At(Root::Me));
    auto* me = dynamic_cast<MeScreen*>(ScreenManagerMain::instance->Get(static_cast<int>(Root::Me)));
    ASSERT_NE(me, nullptr);
    ASSERT_EQ(me->tabSelectionPlates.size(), 3u);
    // Tab 0 comes last so that its plate is seen dark under tabs 1 and 2 before it has to light up
    // again. All three plates are compared for each tab, which also catches two lit at once.
    for (int tab : {1, 2, 0}) {
        Click(&me->gameObject(), std::string("Tabs/") + (tab == 0 ? "Costumes" : tab == 1 ? "Boards" : "Boosts"));
        EXPECT_EQ(me->current, tab);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(me->tabSelectionPlates[i]->activeSelf(), i == tab) << tab << " " << i;
    }
    // A path with a tab index marks that tab too (the prize wheel's board prize).
    ScreenManagerMain::instance->Open(static_cast<int>(Root::Me), 1);
    // The loop ended on tab 0, so plate 1 lit and plate 0 dark can only come from the second
    // argument of `Open`.
    EXPECT_TRUE(me->tabSelectionPlates[1]->activeSelf());
    EXPECT_FALSE(me->tabSelectionPlates[0]->activeSelf());

    ASSERT_NE(InsufficientFundsDialog::instance, nullptr);
    InsufficientFundsDialog::instance->Show({});
    Back();
    EXPECT_TRUE(At(Root::Me)) << "the back key closes the dialog, not the menu";
    EXPECT_FALSE(InsufficientFundsDialog::instance->activeSelf());
    Back();
    EXPECT_TRUE(At(Root::Home, Home::Front));
}

TEST_F(FrontEnd, TapsReachTheTabsAndTheSettings) {
    // 1280 x 720, y up: the tab row sits 80 px above the bottom (Me the third tab, right of the
    // centre), the settings button top right.
    Script("frame 0 tap 780 80");
    // x = 780 is 140 px right of the centre (640). The tap has to find the button by its place on
    // screen, unlike `Click`, so a shifted layout fails here.
    Step(3);
    EXPECT_TRUE(At(Root::Me));
    EXPECT_NE(dynamic_cast<BriskoTouchInputModule*>(engine::EventSystem::current()->currentInputModule()), nullptr)
        << "a finger goes through the touch module";
    Back();
    ASSERT_TRUE(At(Root::Home, Home::Front));
    Script("frame 0 tap 1170 660");
    Step(3);
    EXPECT_TRUE(At(Root::Home, Home::Settings));
}

TEST_F(FrontEnd, AKeyPassesTheTitleScreenLikeATap) {
    // The flag is static and outlives the scene, and the set-up has already passed the title once.
    // It must be reset before the load, or the new home scene would not hold at the title.
    SplashScreen::hasShown = false;  // as at a fresh start: the title waits
    engine.scenes().LoadScene(2);
    // Five steps without any input: the title must still be showing after them, which proves that
    // it waits and does not move on by itself.
    Step(5);
    ASSERT_NE(ScreenManagerMain::instance, nullptr);
    ASSERT_NE(HomeScreen::instance, nullptr);
    ASSERT_TRUE(At(Root::Home, Home::Splash)) << "the first title of the process waits";
    Script("frame 0 key tap return");
    Step(3);
    EXPECT_TRUE(At(Root::Home, Home::Front));
}

TEST_F(FrontEnd, TheKeyboardAloneWalksToTheMeMenuAndBack) {
    // Play is the front screen's first button; below it the prize wheel's tab, Me to its right.
    // The set-up's tap left the touch module in charge: the keys take over from it.
    Script("frame 0 key tap down\nframe 10 key tap right\nframe 20 key tap return");
    // The last key falls on frame 20, so 26 steps leave a few frames for the Me menu to open. The
    // keys are ten frames apart so that each move lands before the next.
    Step(26);
    EXPECT_TRUE(At(Root::Me));
    EXPECT_NE(dynamic_cast<BriskoStandaloneInputModule*>(engine::EventSystem::current()->currentInputModule()), nullptr);
    Back();
    EXPECT_TRUE(At(Root::Home, Home::Front));
}

TEST_F(FrontEnd, AGamepadAloneWalksToTheMeMenuAndBack) {
    // The pad is read through the project's own axis settings, so a changed axis or button mapping
    // there shows up in this test.
    input.SetAxes(engine::InputAxes(engine::InputAxes::LoadProjectSettings()));
    // The pad's stick pushed down (its y axis reads inverted) and right, then button 0 acts and 1
    // goes back.
    Script("frame 0 joystick add 3 Test Pad\n"
           "frame 2 joystick axis 3 1 0.9\nframe 10 joystick axis 3 1 0\n"
           "frame 14 joystick axis 3 0 0.9\nframe 22 joystick axis 3 0 0\n"
           "frame 26 joystick down 3 0\nframe 27 joystick up 3 0");
    // Each push is held for eight frames (2 to 10, then 14 to 22) and the stick is centred in
    // between, so the second push counts as a new move. Button 0 is released on frame 27, leaving
    // a few frames for the page.
    Step(32);
    // If the stick had not moved the selection off Play, button 0 would have started a run. The
    // instance is therefore checked before `At` dereferences it.
    ASSERT_NE(ScreenManagerMain::instance, nullptr) << "still in the front end";
    EXPECT_TRUE(At(Root::Me));
    Script("frame 0 joystick down 3 1\nframe 1 joystick up 3 1\nframe 3 joystick remove 3");
    Step(5);
    EXPECT_TRUE(At(Root::Home, Home::Front));
}

TEST_F(FrontEnd, TheStoredPathOfTheResultsMeButtonOpensTheMeMenu) {
    // The path is stored before the load because the next home scene reads it while opening. It
    // holds the root's index and no tab, so the Me menu falls back to Costumes, as checked below.
    ScreenManagerMain::SetOpeningTree({1});
    engine.scenes().LoadScene(2);
    // `current` is negative until the manager has opened a page, so the existence of the instance
    // alone is not enough to wait for.
    ASSERT_TRUE(StepUntil([] { return ScreenManagerMain::instance && ScreenManagerMain::instance->current >= 0; }, 30));
    ASSERT_TRUE(At(Root::Me));
    EXPECT_TRUE(Child(Root::Me)->activeSelf());
    auto* me = dynamic_cast<MeScreen*>(ScreenManagerMain::instance->Get(static_cast<int>(Root::Me)));
    EXPECT_EQ(me->current, static_cast<int>(MeScreen::Screen::Costumes));
    ASSERT_NE(Gamepad::GetFirstButtonForNavigation(), nullptr) << "keys and pads have a button to start from";
    // A button on a hidden page would take the selection where the player can't see it, so the
    // whole chain of parents has to be active.
    EXPECT_TRUE(Gamepad::GetFirstButtonForNavigation()->gameObject().activeInHierarchy());
    Back();
    EXPECT_TRUE(At(Root::Home, Home::Front)) << "the player is not stranded";
}

TEST_F(FrontEnd, ACostumePartBoughtWithCoinsIsWornAndSaved) {
    GameData::AddMissionCoins(1000);
    Click(Page(Home::Front), "Tabs/Me");
    auto* me = dynamic_cast<MeScreen*>(ScreenManagerMain::instance->Get(static_cast<int>(Root::Me)));
    ASSERT_NE(me, nullptr);
    engine::GameObject* costumes = &me->Get(static_cast<int>(MeScreen::Screen::Costumes))->gameObject();
    // The part worn in slot 1 before the purchase is the baseline; the same slot is read again
    // after buying and after reloading.
    const int before = GameData::GetCostumeForPart(GameData::GetCharacter(), 1);
    // The preview moves on one set first, because the test needs to buy a part that differs from
    // the one already worn.
    Click(costumes, "Selection/NextSet");
    Click(costumes, "Preview/Options/CoinBuy");
    Step(200);  // the 3-second purchase
    EXPECT_LT(GameData::GetTotalCoinCount(), 1000) << "coins were spent";
    const int torso = GameData::GetCostumeForPart(GameData::GetCharacter(), 1);
    EXPECT_NE(torso, before) << "the bought part is worn";
    Click(costumes, "Preview/Options/Use");
    EXPECT_TRUE(At(Root::Home, Home::Front));

    // The profile on disk keeps it for the next launch.
    ASSERT_TRUE(Persist::WaitForPendingSaves());
    // Waiting for the saves comes first, or `Load` could read an older file. Dropping the profile
    // in memory then makes sure that the torso compared below comes from disk.
    GameData::current.reset();
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(GameData::GetCostumeForPart(GameData::GetCharacter(), 1), torso);
}

TEST_F(FrontEnd, AMessagePopupOpensInTheFrontScreensDialogAndRunsTheChosenAction) {
    std::vector<std::string> ran;
    BriskoMessages::Popup popup;
    popup.head = "News";
    popup.body = "A new street is open";
    popup.buttonLabels = {std::string("Go"), std::string("Later")};
    popup.buttonActions = {[&] { ran.push_back("go"); }, [&] { ran.push_back("later"); }};
    popup.onAbort = [&] { ran.push_back("abort"); };
    popup.onClose = [&] { ran.push_back("close"); };
    BriskoMessages::ShowPopup(popup);
    engine::GameObject* dialog = &Page(Home::Front)->transform().Find("NotificationDialog")->gameObject();
    // No step lies between `ShowPopup` and this check, so the dialog has to open within the call
    // itself.
    ASSERT_TRUE(dialog->activeSelf());
    EXPECT_EQ(dialog->transform().Find("Dialog/Header/HeaderText")->gameObject().GetComponent<engine::Text>()->text(), "News");
    EXPECT_TRUE(dialog->transform().Find("Dialog/Buttons/Button1")->gameObject().activeSelf());
    EXPECT_FALSE(dialog->transform().Find("Dialog/Buttons/Button2")->gameObject().activeSelf()) << "two labels, two buttons";
    // Buttons count from 0, so `Button1` carries the second label, "Later", and must run the
    // second action.
    Click(dialog, "Dialog/Buttons/Button1");
    Step(2);
    EXPECT_FALSE(dialog->activeSelf());
    // The order is part of the check: the chosen action runs first, then `onClose`, and `onAbort`
    // stays silent. Dismissing with the back key below swaps the action for `onAbort` but still
    // ends with `onClose`.
    EXPECT_EQ(ran, (std::vector<std::string>{"later", "close"}));

    ran.clear();
    BriskoMessages::ShowPopup(popup);
    Back();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(ran, (std::vector<std::string>{"abort", "close"})) << "BACK dismisses";
    EXPECT_TRUE(At(Root::Home, Home::Front)) << "and leaves the player on the front screen";

    // Away from the front screen the dialog does not open.
    Click(Page(Home::Front), "Settings");
    ran.clear();
    BriskoMessages::ShowPopup(popup);
    EXPECT_FALSE(dialog->activeSelf());
}

TEST_F(FrontEnd, ShopAndPackAndBack) {
    Click(Page(Home::Front), "Tabs/Shop");
    ASSERT_TRUE(At(Root::Shop));
    Back();
    EXPECT_TRUE(At(Root::Home, Home::Front));
}

TEST_F(FrontEnd, SettingsCreditsAndMoreGamesReturnWhereTheyCameFrom) {
    Click(Page(Home::Front), "Settings");
    ASSERT_TRUE(At(Root::Home, Home::Settings));
    Click(Page(Home::Settings), "Grid/Credits");
    EXPECT_TRUE(At(Root::Home, Home::Credits));
    auto* fade = Page(Home::Credits)->GetComponent<engine::CanvasGroup>();
    // Read straight after the click with no step in between, while the fade has barely begun; 30
    // steps later it must have reached exactly 1.
    EXPECT_LT(fade->alpha, 0.5f) << "the page fades in";
    Step(30);
    EXPECT_FLOAT_EQ(fade->alpha, 1.0f);
    const std::string credits = Page(Home::Credits)->transform().Find("Text (1)/Credits")->gameObject().GetComponent<engine::Text>()->text();
    EXPECT_NE(credits.find("Technical Director"), std::string::npos) << credits;
    Back();
    EXPECT_TRUE(At(Root::Home, Home::Settings)) << "credits go back to the settings, not further";
    Click(Page(Home::Settings), "Grid/MoreGames");
    EXPECT_TRUE(At(Root::Home, Home::Brisko));
    Click(Page(Home::Brisko), "Scroll View/Viewport/Content/DX");
    Click(Page(Home::Brisko), "Facebook");
    // Addresses are recorded in click order, so index 0 belongs to the DX entry and index 1 to the
    // Facebook button. The fatal size check protects the indexing below.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("dravix"), std::string::npos);
    EXPECT_NE(opened[1].find("facebook"), std::string::npos);
    Back();
    EXPECT_TRUE(At(Root::Home, Home::Settings));
    Click(Page(Home::Settings), "Back");
    EXPECT_TRUE(At(Root::Home, Home::Front));
}

TEST_F(FrontEnd, TheSoundSwitchShowsMutedAndIsKeptAcrossLoads) {
    // The switches talk to the scene's audio manager; one with nothing below it will do.
    if (AudioManager::instance == nullptr) engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
    Click(Page(Home::Front), "Settings");
    // The toggle is inverted: on means muted. `SetIsOn(true)` therefore turns sound off and stores
    // `sound_off` as 1, both before the next step.
    auto* sound = Page(Home::Settings)->transform().Find("Grid/Audio/Sound")->gameObject().GetComponent<engine::Toggle>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isOn()) << "sound plays: the mute switch is off";
    sound->SetIsOn(true);
    EXPECT_FALSE(AudioManager::IsSoundEnabled());
    EXPECT_EQ(engine::Prefs::GetInt("sound_off", 0), 1);

    // A fresh home scene reads the stored choice.
    engine.scenes().LoadScene(2);
    Step();
    if (AudioManager::instance == nullptr) engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
    ASSERT_TRUE(StepUntil([] { return HomeScreen::instance && HomeScreen::instance->current >= 0; }, 30));
    ScreenManagerMain::instance->Open(static_cast<int>(Root::Home), static_cast<int>(Home::Settings));
    // The toggle is looked up again because the earlier pointer belongs to the page of the scene
    // that was replaced.
    sound = Page(Home::Settings)->transform().Find("Grid/Audio/Sound")->gameObject().GetComponent<engine::Toggle>();
    EXPECT_TRUE(sound->isOn());
    sound->SetIsOn(false);
    EXPECT_TRUE(AudioManager::IsSoundEnabled());
}

TEST_F(FrontEnd, APresentThatIsNotDueSendsThePlayerBack) {
    GameData::SetPresentCollected();
    ASSERT_FALSE(GameData::IsPresentAvaliable());
    ScreenManagerMain::instance->Open(static_cast<int>(Root::Home), static_cast<int>(Home::Present));
    // The present page sends the player to the front from inside `Open`, so one navigation runs
    // within another. Checking the index and both pages' active state catches the outer call
    // finishing last and showing the present page over the front.
    EXPECT_TRUE(At(Root::Home, Home::Front)) << "the page's own navigation stands";
    EXPECT_TRUE(Page(Home::Front)->activeSelf());
    EXPECT_FALSE(Page(Home::Present)->activeSelf());
}

TEST_F(FrontEnd, ADuePresentOpensFromItsMarkerAndPaysOnce) {
    ASSERT_TRUE(GameData::IsPresentAvaliable()) << "a fresh profile has its first present waiting";
    engine::Transform* marker = Page(Home::Front)->transform().Find("Present");
    ASSERT_TRUE(marker->gameObject().activeSelf());
    const int coins = GameData::GetTotalCoinCount();
    Click(Page(Home::Front), "Present");
    ASSERT_TRUE(At(Root::Home, Home::Present));
    Click(Page(Home::Present), "Gift");
    // The gift pays after a delay, so the test waits until the present is no longer due before
    // comparing coins: the balance from before the click plus 200.
    ASSERT_TRUE(StepUntil([] { return !GameData::IsPresentAvaliable(); }, 120));
    EXPECT_EQ(GameData::GetTotalCoinCount(), coins + 200);
    // Once the present has been paid, the same button takes the player back to the front page.
    Click(Page(Home::Present), "Gift");
    Step(2);
    EXPECT_TRUE(At(Root::Home, Home::Front));
    EXPECT_FALSE(marker->gameObject().activeSelf()) << "no second present is due";
}

} // namespace
