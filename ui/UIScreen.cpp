/*
 * Ties a screen's visibility to its object's active state. Show activates the object, and OnEnable
 * then logs the name, starts the transition, runs the subclass's Enabled and picks the first
 * control for navigation. Hide runs the transition the other way and deactivates the object in its
 * callback.
 */
#include "ui/UIScreen.h"

#include "core/SessionReport.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "ui/Gamepad.h"

void UIScreen::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "firstSelected", firstSelected); }

void UIScreen::TransitionImmediate(bool isShown) { gameObject().SetActive(isShown); }

void UIScreen::Transition(bool isShown, std::function<void()> callback) {
    gameObject().SetActive(isShown);
    if (callback) callback();
}

void UIScreen::EnableInteraction(bool on) {
    if (engine::CanvasGroup* group = canvasGroup()) group->interactable = on;
}

// Looked up on each call, so a group added later is found as well.
engine::CanvasGroup* UIScreen::canvasGroup() const { return gameObject().GetComponent<engine::CanvasGroup>(); }

void UIScreen::OnEnable() {
    // Every screen that shows, in order, for the session report.
    SessionReport::Append("session", "shown", gameObject().name());
    Transition(true, nullptr);
    Enabled();
    // A screen that navigated away while it opened is off again and hands out nothing.
    if (!gameObject().activeInHierarchy()) return;
    if (engine::Selectable* first = FirstButton()) Gamepad::SetFirstButtonForNavigation(first);
}

engine::Selectable* UIScreen::FirstButton() const {
    // An explicit choice needs only to be active; it is taken even when it is not interactable,
    // unlike the fallback below.
    if (engine::Selectable* chosen = firstSelected.get(); chosen && chosen->gameObject().activeInHierarchy())
        return chosen;
    for (engine::Selectable* control : gameObject().GetComponentsInChildren<engine::Selectable>())
        if (control->IsInteractable()) return control;
    return nullptr;
}

void UIScreen::Hide(std::function<void()> onHidden) {
    // An override may finish its transition later, when the screen could be gone. The Ref covers
    // that case, and onHidden still runs.
    Transition(false, [self = engine::Ref<UIScreen>(this), onHidden = std::move(onHidden)] {
        // The base Transition has already done this; it matters for overrides that only animate.
        if (UIScreen* screen = self.get()) screen->gameObject().SetActive(false);
        if (onHidden) onHidden();
    });
}

void UIScreen::Show() { gameObject().SetActive(true); }

bool UIScreen::isShowing() const { return gameObject().activeInHierarchy(); }
