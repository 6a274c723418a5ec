#pragma once

#include "engine/resources/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A street theme: a data asset made in the editor. So far only what the street builder and the
/// prop spawners read (the rule-logic state names); the rest of the theme (fog, light, sky, the
/// theme set and the picker) comes with the themes.
class ThemeInfo : public engine::DataAsset {
public:
    /// Offered in the theme picker.
    bool active = true;
    /// Display name.
    std::string themeUIname;
    /// Rule-logic states this theme switches on for the street grammar and the props.
    std::vector<std::string> stateFlags;

    void VisitFields(engine::FieldVisitor& v) override;

    /// True when `stateFlags` holds `name`.
    [[nodiscard]] bool GetState(const std::string& name) const;

    /// The current theme's id (0 to 3).
    static inline int currentIndex = 0;

    /// The current theme, or null while none is set (no theme: no state flags).
    [[nodiscard]] static const std::shared_ptr<ThemeInfo>& current() { return current_; }
    /// Makes theme `index` current (its asset comes with the theme set).
    static void SetTheme(int index) { currentIndex = index; }
    /// Makes `theme` the current theme with id `index`; the stored preference does not change.
    static void SetCurrent(std::shared_ptr<ThemeInfo> theme, int index);
    /// Stores `index` as the preferred theme ("ThemeIndex").
    static void SetThemePreference(int index);
    /// The current theme's state flags; empty without a theme.
    [[nodiscard]] static const std::vector<std::string>& CurrentStateFlags();

private:
    static inline std::shared_ptr<ThemeInfo> current_;
};
