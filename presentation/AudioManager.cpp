#include "presentation/AudioManager.h"

#include "engine/prefs/Prefs.h"

void AudioManager::IntroSkipped() { musicPlaying_ = engine::Prefs::GetInt("music_off", 0) != 1; }

bool AudioManager::IsSoundEnabled() { return engine::Prefs::GetInt("sound_off", 0) != 1; }
