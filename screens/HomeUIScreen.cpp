/*
 * Looks up the panel's canvas group and menu once and passes input and alpha changes to that
 * group; without a group both calls do nothing.
 */
#include "screens/HomeUIScreen.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "screens/HomeMainScreen.h"

void HomeUIScreen::Cache() {
    if (cached_) return;
    // Set before the lookups and whatever they find, so a null result is not searched for again.
    cached_ = true;
    canvasGroup_ = gameObject().GetComponent<engine::CanvasGroup>();
    home_ = gameObject().GetComponentInParent<HomeMainScreen>(true);
}

engine::CanvasGroup* HomeUIScreen::Group() {
    Cache();
    return canvasGroup_.get();
}

HomeMainScreen* HomeUIScreen::home() {
    Cache();
    return home_.get();
}

void HomeUIScreen::EnableInteraction(bool on) {
    if (engine::CanvasGroup* group = Group()) group->interactable = on;
}

void HomeUIScreen::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = Group()) group->alpha = alpha;
}
