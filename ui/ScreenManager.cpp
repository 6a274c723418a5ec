/*
 * FindScreens ties names to indices, and Open then works by index: it moves current, switches the
 * two objects and descends through nested managers until it reaches a leaf. The leaf's path goes
 * to the session report when that is enabled.
 */
#include "ui/ScreenManager.h"

#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

// Walks up from the leaf and puts a manager's name in front only if another manager stands above
// it. Front inside Home inside the root gives "Home/Front": the root is left out, and so are plain
// parents in between.
std::string ScreenManager::PathOf(const UIScreen& leaf) {
    std::string path = leaf.gameObject().name();
    for (engine::Transform* up = leaf.transform().parent(); up != nullptr; up = up->parent()) {
        engine::GameObject& owner = up->gameObject();
        if (owner.GetComponent<ScreenManager>() == nullptr) continue;
        engine::Transform* above = owner.transform().parent();
        bool nested = false;
        for (engine::Transform* t = above; t != nullptr && !nested; t = t->parent())
            nested = t->gameObject().GetComponent<ScreenManager>() != nullptr;
        if (nested) path = owner.name() + "/" + path;
    }
    return path;
}

void ScreenManager::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "defaultScreen", defaultScreen);
}

void ScreenManager::FindScreens(const std::vector<std::string>& names) {
    screens.clear();
    engine::Transform& self = transform();
    for (const std::string& name : names) {
        UIScreen* screen = nullptr;
        for (std::size_t i = 0; i < self.childCount() && !screen; ++i) {
            engine::GameObject& child = self.GetChild(i)->gameObject();
            if (child.name() == name) screen = child.GetComponent<UIScreen>();
        }
        if (screen) screen->gameObject().SetActive(false);
        // A missing screen still takes its place as null, because dropping it would shift the
        // indices of the names after it.
        screens.emplace_back(screen);
    }
}

UIScreen* ScreenManager::Get(int screen) {
    // The bounds check turns the initial -1 into null, so Open needs no special case for the first
    // screen.
    return screen >= 0 && screen < static_cast<int>(screens.size()) ? screens[screen].get() : nullptr;
}

void ScreenManager::Open(int screen, int subScreen) {
    if (screen != current) {
        // `current` is set first: a screen may navigate again while it hides or shows (a page
        // with nothing to show sends the player back), and that later choice must stand.
        UIScreen* shown = Get(current);
        current = screen;
        if (shown) shown->gameObject().SetActive(false);
        // A different value means a nested Open ran while the old screen was hiding; going on
        // would show a second screen beside its choice.
        if (current != screen) return;
        if (UIScreen* next = Get(screen)) next->gameObject().SetActive(true);
        if (current != screen) return;
    }
    // Reached even when the child was already showing, so the same call can change only the
    // sub-screen.
    auto* manager = dynamic_cast<ScreenManager*>(Get(screen));
    if (!manager) {
        if (UIScreen* leaf = Get(screen); leaf != nullptr && SessionReport::enabled())
            SessionReport::Append("session", "screens", PathOf(*leaf));
        return;
    }
    // The -1 makes any manager one level further down open its own default.
    manager->Open(subScreen >= 0 ? subScreen : manager->defaultScreen, -1);
}
