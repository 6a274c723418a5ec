/*
 * Routes a screen's show and hide transitions through a tween set, handing the completion callback
 * to it, and falls back to the base screen's transition when no set is assigned.
 */
#include "ui/UITweenScreen.h"

#include "engine/resources/Fields.h"
#include "ui/TweenSet.h"

void UITweenScreen::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "showTween", showTween);
}

void UITweenScreen::Transition(bool isShown, std::function<void()> callback) {
    TweenSet* tween = showTween.get();
    if (!tween) {
        UIScreen::Transition(isShown, std::move(callback));
        return;
    }
    if (isShown) tween->Show(std::move(callback));
    else tween->Hide(std::move(callback));
}
