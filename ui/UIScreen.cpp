#include "ui/UIScreen.h"

#include "core/SessionReport.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"

void UIScreen::TransitionImmediate(bool isShown) { gameObject().SetActive(isShown); }

void UIScreen::Transition(bool isShown, std::function<void()> callback) {
    gameObject().SetActive(isShown);
    if (callback) callback();
}

void UIScreen::EnableInteraction(bool on) {
    if (engine::CanvasGroup* group = canvasGroup()) group->interactable = on;
}

engine::CanvasGroup* UIScreen::canvasGroup() const { return gameObject().GetComponent<engine::CanvasGroup>(); }

void UIScreen::OnEnable() {
    // Every screen that shows, in order, for the session report.
    SessionReport::Append("session", "shown", gameObject().name());
    Transition(true, nullptr);
    Enabled();
}

void UIScreen::Hide(std::function<void()> onHidden) {
    Transition(false, [self = engine::Ref<UIScreen>(this), onHidden = std::move(onHidden)] {
        if (UIScreen* screen = self.get()) screen->gameObject().SetActive(false);
        if (onHidden) onHidden();
    });
}

void UIScreen::Show() { gameObject().SetActive(true); }

bool UIScreen::isShowing() const { return gameObject().activeInHierarchy(); }
