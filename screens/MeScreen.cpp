/*
 * Runs a page of three tabs in which one index stands for the tab's page, its button and its
 * selection plate. Tab clicks go through `Open`, which switches the page and then updates the
 * plates. The back button and the gamepad share `Back`, which returns to the home screen's front
 * page.
 */
#include "screens/MeScreen.h"

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "online/DeepLinks.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "screens/PlateAnimatorController.h"
#include "screens/ScreenChildren.h"
#include "shop/InsufficientFundsDialog.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

namespace {
constexpr const char* kTabs[] = {"Costumes", "Boards", "Boosts"};
}

void MeScreen::Awake() {
    FindScreens({kTabs[0], kTabs[1], kTabs[2]});
    engine::Transform* self = &transform();
    // "Back" and "Tabs" sit on their own canvases above the tabs: the button may be a child.
    if (engine::GameObject* back = ScreenChildren::Object(self, "Back"))
        if (auto* button = back->GetComponentInChildren<engine::Button>(true)) button->onClick.AddListener([this] { Back(); });
    tabSelectionPlates.clear();
    for (int i = 0; i < 3; ++i) {
        const std::string tab = std::string("Tabs/") + kTabs[i];
        (void)ScreenChildren::OnClick(self, tab, [this, i] { Open(i, -1); });
        // An entry is added even when no plate is found, so entry i keeps standing for tab i.
        tabSelectionPlates.emplace_back(ScreenChildren::Object(self, tab + "/Selected"));
    }
}

void MeScreen::Open(int screen, int subScreen) {
    // The base class goes first because `MarkPlates` compares against `current`.
    ScreenManager::Open(screen, subScreen);
    MarkPlates();
}

void MeScreen::Enabled() {
    if (PlateAnimatorController* plates = PlateAnimatorController::instance) plates->GotoCustomise();
    MarkPlates();
}

void MeScreen::MarkPlates() {
    for (std::size_t i = 0; i < tabSelectionPlates.size(); ++i)
        ScreenChildren::SetActive(tabSelectionPlates[i].get(), static_cast<int>(i) == current);
}

void MeScreen::Back() {
    if (ScreenManagerMain* root = ScreenManagerMain::instance)
        root->Open(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Front));
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Button_Back);
}

void MeScreen::Update() {
    const InsufficientFundsDialog* dialog = InsufficientFundsDialog::instance;
    // While the dialog claims the back button, the press is left to it and this page stays open.
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK) && !(dialog != nullptr && dialog->TakesBack())) Back();
    DeepLinks::DoDeepPendingDeeplinks();
}
