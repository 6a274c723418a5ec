/*
 * Builds the theme picker's contents from the theme set. Awake finds the child widgets by path and
 * makes the current theme's button toggle the list. Start then shows the current theme and has
 * ThemeButton::Load fill a button for each other active theme.
 */
#include "world/ThemeSelector.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "world/ThemeButton.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

namespace {

template <class T> T* Child(engine::Transform& parent, std::string_view path) {
    engine::Transform* found = parent.Find(path);
    return found ? found->gameObject().GetComponent<T>() : nullptr;
}

} // namespace

void ThemeSelector::Awake() {
    if (engine::Transform* found = transform().Find("List"))
        list = &found->gameObject();
    currentName = Child<engine::Text>(transform(), "Current/Info/Name");
    currentIcon = Child<engine::UIImage>(transform(), "Current/Info/Icon");
    currentButton = Child<engine::Button>(transform(), "Current");
    if (currentButton) {
        engine::Ref<ThemeSelector> self(this);
        currentButton->onClick.AddListener([self] {
            if (self && self->list)
                self->list->SetActive(!self->list->activeSelf());
        });
    }
}

void ThemeSelector::Start() {
    // Read before the loop, because this call may pick the theme and so set the currentIndex that
    // the loop compares with.
    const ThemeInfo* current = ThemeInfo::current().get();
    if (current && currentName)
        currentName->SetText(current->themeUIname);
    if (current && currentIcon)
        currentIcon->sprite = current->themeIcon;
    const ThemeInfoSet* set = ThemeInfoSet::instance();
    if (!list || !set)
        return;
    // Without a template the list stays as it is, but the current theme's name and icon are
    // already shown.
    ThemeButton* tpl = Child<ThemeButton>(list->transform(), "Info");
    if (!tpl)
        return;
    for (size_t id = 0; id < set->data.size(); ++id) {
        const ThemeInfo* theme = set->data[id].get();
        const int index = static_cast<int>(id);
        // With ids 0 to 3, 1 current and 3 inactive, only 0 and 2 go on. A null entry is skipped
        // but still uses up its id, since ids are positions in the set.
        if (!theme || !theme->active || index == ThemeInfo::currentIndex)
            continue;
        // Theme 0 takes the template itself; every other theme a copy of it in the list.
        ThemeButton* button = index == 0 ? tpl : engine::Instantiate(*tpl, &list->transform());
        button->Load(index, *theme);
        button->gameObject().SetActive(true);
    }
}
