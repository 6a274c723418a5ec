/*
 * Sets up the front end's home pages and dresses the preview rider and board from the profile
 * whenever the screen is enabled. `Awake` comes first, since it records the board's resting
 * position that `RefreshBoard` builds on. The scene references are checked at each use, so an
 * unset one only skips its own step.
 */
#include "screens/HomeScreen.h"

#include <algorithm>

#include "core/GameData.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "shop/BoardSkin.h"
#include "shop/CharacterDataSet.h"
#include "shop/Costume.h"
#include "screens/FrontScreen.h"
#include "shop/PresentScreen.h"
#include "ui/ClickableObject.h"
#include "ui/ScreenManagerMain.h"

// `boardZeroPos` is not among the fields because `Awake` takes it from the board.
void HomeScreen::VisitFields(engine::FieldVisitor& v) {
    ScreenManager::VisitFields(v);
    engine::Field(v, "present", present);
    engine::Field(v, "boardPreview", boardPreview);
    engine::Field(v, "costume", costume);
    engine::Field(v, "previewTap", previewTap);
}

void HomeScreen::Awake() {
    instance = this;
    // The names follow the order of `Screen`, whose values serve as page indices:
    // `Screen::Present` is 6, the seventh name.
    FindScreens({"Splash", "Front", "Missions", "Settings", "Credits", "Brisko", "Present"});
    if (const BoardSkin* board = boardPreview.get()) boardZeroPos = board->transform().localPosition();
    // A tap on the rider himself, on the main menu (the clickable object leaves the taps that a
    // button above him took to the button).
    if (ClickableObject* tap = previewTap.get()) tap->onClick.AddListener([this] {
        if (isShowingScreen(static_cast<int>(Screen::Front)))
            FrontScreen::Navigate(static_cast<int>(ScreenManagerMain::Screen::Me), 0);
    });
}

void HomeScreen::Enabled() {
    // Without a loaded profile the preview and the marker stay as they are.
    if (!GameData::IsLoaded()) return;
    RefreshCostume();
    RefreshBoard();
    RefreshPresent();
}

void HomeScreen::RefreshCostume() {
    Costume* rider = costume.get();
    if (!rider) return;
    rider->LoadSavedCostume();
    rider->SetFace(GameData::GetCharacter());
    const CharacterDataSet::CharacterData* character = CharacterDataSet::current();
    if (!character) return;
    // Body and face are handled separately, and a character without a controller for one keeps the
    // animator's present one.
    if (auto* body = rider->gameObject().GetComponent<engine::Animator>(); body && character->frontEndBodyController)
        body->SetController(character->frontEndBodyController);
    if (engine::GameObject* face = rider->face.get())
        if (auto* anim = face->GetComponentInChildren<engine::Animator>(); anim && character->frontEndFaceController)
            anim->SetController(character->frontEndFaceController);
}

void HomeScreen::RefreshBoard() {
    BoardSkin* board = boardPreview.get();
    if (!board) return;
    // Loading comes first, so the heights below belong to the saved board. The offset starts from
    // `boardZeroPos` each time, so repeated refreshes don't add up. A deck height of -1 counts as
    // 0: with trucks of 3 the board rises by 3, not 2.
    board->LoadSavedBoard();
    // In the plate's space: the stage moves between the menu's places.
    board->transform().SetLocalPosition(boardZeroPos +
                                        glm::vec3(0.0f, std::max(0.0f, board->deck.height) + board->trucks.height, 0.0f));
}

void HomeScreen::RefreshPresent() {
    if (engine::GameObject* marker = present.get()) marker->SetActive(GameData::IsPresentAvaliable());
}

void HomeScreen::OpenPresent() {
    UIScreen* page = Get(static_cast<int>(Screen::Present));
    if (auto* presents = page != nullptr ? page->gameObject().GetComponent<PresentScreen>() : nullptr)
        presents->OnClicked();
}
