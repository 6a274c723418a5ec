/*
 * Holds the process-wide choice of theme and applies a theme's ambient light and environment
 * scene. A read through current() runs EnsureInit, which turns the preference into an id and ends
 * in SetTheme, or in SetRandomTheme for an id outside the set. The held theme and currentIndex are
 * written together, while CurrentStateFlags reads the theme without starting a pick.
 */
#include "world/ThemeInfo.h"

#include "engine/canvas/Sprite.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneManager.h"
#include "world/ThemeInfoSet.h"

#include <algorithm>

void ThemeInfo::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "active", active);
    engine::Field(v, "themeUIname", themeUIname);
    engine::Field(v, "themeIcon", themeIcon);
    engine::Field(v, "stateFlags", stateFlags);
    engine::Field(v, "fogColor", fogColor);
    engine::Field(v, "fogStart", fogStart);
    engine::Field(v, "fogEnd", fogEnd);
    engine::Field(v, "envScene", envScene);
    engine::Field(v, "ambientSkyColor", ambientSkyColor);
    engine::Field(v, "ambientEquatorColor", ambientEquatorColor);
    engine::Field(v, "ambientGroundColor", ambientGroundColor);
    engine::Field(v, "overrideLighting", overrideLighting);
    engine::Field(v, "lightRotation", lightRotation);
    engine::Field(v, "lightColor", lightColor);
    engine::Field(v, "lightIntensity", lightIntensity);
}

bool ThemeInfo::GetState(const std::string& name) const {
    return std::find(stateFlags.begin(), stateFlags.end(), name) != stateFlags.end();
}

void ThemeInfo::ApplyAmbientLightSettings() const {
    engine::RenderSettings::ambientSkyColor = ambientSkyColor;
    engine::RenderSettings::ambientEquatorColor = ambientEquatorColor;
    engine::RenderSettings::ambientGroundColor = ambientGroundColor;
}

void ThemeInfo::LoadEnvScene() const {
    engine::SceneManager::Get().LoadScene(envScene);
}

const std::shared_ptr<ThemeInfo>& ThemeInfo::current() {
    EnsureInit();
    return current_;
}

void ThemeInfo::EnsureInit() {
    // Tests the pointer, not the id: after SetTheme with an id the set lacks, the next current()
    // picks again and overwrites currentIndex.
    if (current_)
        return;
    const int index = GetThemePreference();
    const ThemeInfoSet* set = ThemeInfoSet::instance();
    const int count = set ? static_cast<int>(set->data.size()) : 0;
    // With four themes a preference of 7 fails the upper bound and goes random; without a set the
    // count is 0, so no index passes.
    if (index < 0 || index >= count) {
        SetRandomTheme();
    } else {
        SetTheme(index);
    }
}

int ThemeInfo::GetThemePreference() {
    return themeOverride >= 0 ? themeOverride : engine::Prefs::GetInt("ThemeIndex", 0);
}

void ThemeInfo::SetThemePreference(int index) {
    engine::Prefs::SetInt("ThemeIndex", index);
}

void ThemeInfo::SetTheme(int index) {
    currentIndex = index;
    const ThemeInfoSet* set = ThemeInfoSet::instance();
    // The bounds are tested before the cast to size_t, where a negative id would become a huge
    // index. A null entry in the set also leaves no theme held.
    current_ = set && index >= 0 && index < static_cast<int>(set->data.size())
                   ? set->data[static_cast<size_t>(index)]
                   : nullptr;
}

void ThemeInfo::SetRandomTheme() {
    const int range = GetRandomThemeRange ? GetRandomThemeRange() : 1;
    // The upper bound is exclusive, so the default range of 1 gives 0.
    int index = engine::Random::Range(0, range);
    if (OverrideThemeIndex)
        index = OverrideThemeIndex(index);
    SetTheme(index);
}

void ThemeInfo::SetCurrent(std::shared_ptr<ThemeInfo> theme, int index) {
    current_ = std::move(theme);
    currentIndex = index;
}

const std::vector<std::string>& ThemeInfo::CurrentStateFlags() {
    // Static, because the function returns a reference that must outlive the call when no theme is
    // held.
    static const std::vector<std::string> none;
    return current_ ? current_->stateFlags : none;
}
