#include "world/ThemeInfo.h"

#include "engine/prefs/Prefs.h"
#include "engine/resources/Fields.h"

#include <algorithm>

void ThemeInfo::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "active", active);
    engine::Field(v, "themeUIname", themeUIname);
    engine::Field(v, "stateFlags", stateFlags);
}

bool ThemeInfo::GetState(const std::string& name) const {
    return std::find(stateFlags.begin(), stateFlags.end(), name) != stateFlags.end();
}

void ThemeInfo::SetCurrent(std::shared_ptr<ThemeInfo> theme, int index) {
    current_ = std::move(theme);
    currentIndex = index;
}

void ThemeInfo::SetThemePreference(int index) { engine::Prefs::SetInt("ThemeIndex", index); }

const std::vector<std::string>& ThemeInfo::CurrentStateFlags() {
    static const std::vector<std::string> none;
    return current_ ? current_->stateFlags : none;
}
