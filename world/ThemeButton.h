#pragma once

#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

#include <functional>
#include <memory>

class ThemeInfo;

/// One entry of the theme picker's list: the theme's name and icon, a "Selected" highlight, and a
/// click that switches the street to that theme and reloads the scene behind a short fade.
class ThemeButton : public engine::Serializable<ThemeButton> {
public:
    engine::Color selectedColour = engine::Color::white();
    engine::Color unselectedColour{1, 1, 1, 0};
    /// The theme id this button picks; -1 until loaded.
    int themeIndex = -1;
    /// Loads the active scene again by name after a pick; tests replace it.
    static inline std::function<void()> reloadScene;

    void VisitFields(engine::FieldVisitor& v);

    /// Shows `theme` (id `index`) on the children "Selected" (image), "Name" (text) and "Icon"
    /// (image), and makes a click pick it.
    void Load(int index, const ThemeInfo& theme);
    /// The click: nothing for the current theme; otherwise stores and switches the theme, fades
    /// to black over 0.2 s with the sound and loads the active scene again.
    void Pick();

private:
    // A copy of a loaded button has no click listener yet (listeners are never copied).
    ResetOnCopy<bool> listening_;
};
