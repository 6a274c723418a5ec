/*
 * Fills one entry of a theme list and turns a click on it into a theme change. Load puts the
 * theme's data on the child widgets and hooks up the click; the click runs Pick, which stores the
 * preference, makes the theme current and then reloads the active scene, through the fader when
 * there is one.
 */
#include "world/ThemeButton.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneManager.h"
#include "ui/Fader.h"
#include "world/ThemeInfo.h"

namespace {

// Null when the path or the component on it is missing, so Load skips that part of the button.
template <class T> T* Child(engine::Transform& parent, std::string_view path) {
    engine::Transform* found = parent.Find(path);
    return found ? found->gameObject().GetComponent<T>() : nullptr;
}

void ReloadActiveScene() {
    if (ThemeButton::reloadScene) {
        ThemeButton::reloadScene();
        return;
    }
    auto& scenes = engine::SceneManager::Get();
    scenes.LoadScene(scenes.GetActiveScene().name());
}

} // namespace

void ThemeButton::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "selectedColour", selectedColour);
    engine::Field(v, "unselectedColour", unselectedColour);
}

void ThemeButton::Load(int index, const ThemeInfo& theme) {
    themeIndex = index;
    if (auto* selected = Child<engine::UIImage>(transform(), "Selected"))
        selected->SetColor(index == ThemeInfo::currentIndex ? selectedColour : unselectedColour);
    if (auto* name = Child<engine::Text>(transform(), "Name"))
        name->SetText(theme.themeUIname);
    if (auto* icon = Child<engine::UIImage>(transform(), "Icon"))
        icon->sprite = theme.themeIcon;
    // The flag keeps a repeated Load from adding a second listener, which would call Pick twice
    // per click.
    if (auto* button = gameObject().GetComponent<engine::Button>(); button && !*listening_) {
        *listening_ = true;
        engine::Ref<ThemeButton> self(this);
        button->onClick.AddListener([self] {
            if (self)
                self->Pick();
        });
    }
}

void ThemeButton::Pick() {
    // A button that was never loaded still has id -1 and stops here.
    if (themeIndex < 0 || themeIndex == ThemeInfo::currentIndex)
        return;
    // Both ids change before the reload, so the scene comes up with the new theme already current.
    ThemeInfo::SetThemePreference(themeIndex);
    ThemeInfo::SetTheme(themeIndex);
    if (Fader::instance) {
        Fader::instance->FadeOut(0.2f, true, ReloadActiveScene);
    } else {
        ReloadActiveScene();
    }
}
