#include "world/ThemeInfo.h"

#include "engine/prefs/Prefs.h"

void ThemeInfo::SetThemePreference(int index) { engine::Prefs::SetInt("ThemeIndex", index); }
