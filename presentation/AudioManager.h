#pragma once

#include "engine/resources/Serializable.h"

/// The sound manager: the game music and the sound switches.
class AudioManager : public engine::Serializable<AudioManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline AudioManager* instance = nullptr;

    /// Clears the outro flag and rewinds the theme's game music to 0.
    void StartMusic() { musicPlaying_ = false; }
    /// Applies the music switch; with music on, loops the game music from 18.4 s.
    void IntroSkipped();
    /// Stops the main music source (crash state).
    void StopMusic() { musicPlaying_ = false; }
    [[nodiscard]] bool musicPlaying() const { return musicPlaying_; }
    /// Whether sound effects are on: false while the preference "sound_off" is 1.
    [[nodiscard]] static bool IsSoundEnabled();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool musicPlaying_ = false;
};
