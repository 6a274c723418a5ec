#include "screens/HomeScreen.h"

#include "core/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "shop/PresentScreen.h"

void HomeScreen::VisitFields(engine::FieldVisitor& v) {
    ScreenManager::VisitFields(v);
    engine::Field(v, "present", present);
}

void HomeScreen::Awake() {
    instance = this;
    FindScreens({"Splash", "Front", "Missions", "Settings", "Credits", "Brisko", "Present"});
}

void HomeScreen::Enabled() {
    if (GameData::IsLoaded()) RefreshPresent();
}

void HomeScreen::RefreshPresent() {
    if (engine::GameObject* marker = present.get()) marker->SetActive(GameData::IsPresentAvaliable());
}

void HomeScreen::OpenPresent() {
    UIScreen* page = Get(static_cast<int>(Screen::Present));
    if (auto* presents = page != nullptr ? page->gameObject().GetComponent<PresentScreen>() : nullptr)
        presents->OnClicked();
}
