#include "ui/UIScreen.h"

#include "engine/core/GameObject.h"

void UIScreen::Hide(std::function<void()> onHidden) {
    gameObject().SetActive(false);
    if (onHidden) onHidden();
}

void UIScreen::Show() { gameObject().SetActive(true); }

bool UIScreen::isShowing() const { return gameObject().activeInHierarchy(); }
