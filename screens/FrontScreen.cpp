#include "screens/FrontScreen.h"

#include "core/GameManager.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "ui/Fader.h"

void FrontScreen::Awake() {
    if (engine::Transform* play = transform().Find("Tabs/Play"))
        if (auto* button = play->gameObject().GetComponent<engine::Button>())
            button->onClick.AddListener([this] { Exit(); });
}

void FrontScreen::Exit() {
    if (exiting_) return;
    exiting_ = true;
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = false;
    auto load = [] {
        GameManager::ConfigureNextScene();
        GameManager::LoadGameScene();
    };
    if (Fader::instance)
        Fader::instance->FadeOut(0.2f, true, load);
    else
        load();
}
