#pragma once

#include "engine/math/Color.h"
#include "engine/resources/Asset.h"

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

/// A street theme: a data asset made in the editor that says how the street looks (fog, ambient
/// and main light, scene of the sky) and which rule-logic states it switches on. The theme set
/// (`ThemeInfoSet`) holds one per theme id; one of them is current for the process.
class ThemeInfo : public engine::DataAsset {
public:
    /// Offered in the theme picker.
    bool active = true;
    /// Display name.
    std::string themeUIname;
    /// Icon in the theme picker; may be null.
    std::shared_ptr<engine::Sprite> themeIcon;
    /// Rule-logic states this theme switches on for the street grammar and the props.
    std::vector<std::string> stateFlags;
    /// Linear scene fog: colour and start/end distance in metres.
    engine::Color fogColor{0.2784314f, 0.43529412f, 0.2509804f, 1.0f};
    float fogStart = 75.0f;
    float fogEnd = 350.0f;
    /// The scene `LoadEnvScene` loads.
    std::string envScene = "Skybox";
    /// The scene's three-colour ambient light.
    engine::Color ambientSkyColor{0, 0, 0, 0};
    engine::Color ambientEquatorColor{0, 0, 0, 0};
    engine::Color ambientGroundColor{0, 0, 0, 0};
    /// When set, the run's main light (and the section light bake) take the three values below.
    bool overrideLighting = false;
    /// Main light's local Euler angles, degrees.
    glm::vec3 lightRotation{-26.72953f, -63.81067f, 56.5094f};
    engine::Color lightColor = engine::Color::white();
    float lightIntensity = 1.03f;

    void VisitFields(engine::FieldVisitor& v) override;

    /// True when `stateFlags` holds `name`.
    [[nodiscard]] bool GetState(const std::string& name) const;
    /// Sets the scene's ambient sky, equator and ground colours to this theme's.
    void ApplyAmbientLightSettings() const;
    /// Loads the scene named `envScene`; throws std::invalid_argument when the build list lacks it.
    void LoadEnvScene() const;

    // --- The current theme (static) ----------------------------------------------------------

    /// When 0 or more, replaces the stored preference at the first pick (-1: none).
    static inline int themeOverride = -1;
    /// The current theme's id; valid once `current()` was read or a theme set.
    static inline int currentIndex = 0;
    /// Upper bound (exclusive) of a random pick; unset means 1.
    static inline std::function<int()> GetRandomThemeRange;
    /// Maps a random pick to the theme id to use; unset keeps it.
    static inline std::function<int(int)> OverrideThemeIndex;

    /// The current theme, picked on first use (`EnsureInit`); null only when no theme set loads.
    [[nodiscard]] static const std::shared_ptr<ThemeInfo>& current();
    /// Picks the current theme from the preference when none is held; a preference outside the
    /// set picks a random theme for this process and stays stored as it is.
    static void EnsureInit();
    /// `themeOverride` when 0 or more, else the stored "ThemeIndex" (0 when absent).
    [[nodiscard]] static int GetThemePreference();
    /// Stores `index` as the preferred theme ("ThemeIndex"); the current theme does not change.
    static void SetThemePreference(int index);
    /// Makes theme `index` of the theme set current; the preference does not change. An id the
    /// set does not hold (or no set) leaves no theme asset current, only the id.
    static void SetTheme(int index);
    /// A random id in [0, GetRandomThemeRange()), mapped by `OverrideThemeIndex`; `SetTheme`.
    static void SetRandomTheme();
    /// Makes `theme` the current theme with id `index` directly (tests; null forgets the theme so
    /// the next `current()` picks again).
    static void SetCurrent(std::shared_ptr<ThemeInfo> theme, int index);
    /// The held theme's state flags, without picking one; empty without a theme.
    [[nodiscard]] static const std::vector<std::string>& CurrentStateFlags();

private:
    static inline std::shared_ptr<ThemeInfo> current_;
};
