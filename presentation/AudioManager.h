#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "presentation/SoundBank.h"
#include "presentation/SoundEffect.h"

/// The sound manager: every short sound by type through the sound pool, the music on the child
/// "Music" (the theme's game music, the home music, the outro after a crash), an ambient loop on
/// the child "Ambient" whenever the music is off, and the player's sound and music switches.
class AudioManager : public engine::Serializable<AudioManager> {
public:
    using SoundType = ::SoundType;

    static constexpr std::string_view KEY_MUSIC_OFF = "music_off";
    static constexpr std::string_view KEY_SOUND_OFF = "sound_off";
    /// Where the run's music picks up after a skipped intro, seconds.
    static constexpr float INTRO_SKIP_MUSIC_TIME = 18.4f;

    void VisitFields(engine::FieldVisitor& v);

    static inline AudioManager* instance = nullptr;

    // --- Content --------------------------------------------------------------------------------
    /// The effect table; filled from `soundBank` at creation when empty.
    std::vector<SoundEffect> soundEffects;
    std::shared_ptr<SoundBank> soundBank;
    std::shared_ptr<engine::AudioClip> homeMusicClip, outroClip, ambientClip;
    /// Seconds of game time between the crash and the outro.
    float outroDelay = 1.0f;
    /// Music volume when not dipped.
    float defaultVolume = 1.0f;

    // --- State ------------------------------------------------------------------------------------
    [[nodiscard]] int effectMin() const { return effectMin_; }
    [[nodiscard]] int effectMax() const { return effectMax_; }
    bool soundEnabled = true;
    bool musicEnabled = true;
    /// The manager lives in the scene named "Home".
    bool isHomeGameScene = false;
    /// The outro has started this run.
    bool outroPlayed = false;
    /// An ambient fade-in is running.
    bool ambientFading = false;
    /// The run's music, loaded on first use from the current theme.
    std::shared_ptr<engine::AudioClip> gameMusicClip;
    engine::Ref<engine::AudioSource> musicMainSource;
    engine::Ref<engine::AudioSource> ambientSource;

    // --- Sounds -----------------------------------------------------------------------------------
    /// Plays a clip of `type` through the sound pool: 2-D, 3-D at `parentSource`'s position, or
    /// 3-D following it (`attach`). A type without an entry plays nothing.
    void PlaySoundEffect(SoundType type, bool spatial3D = false, bool attach = false,
                         engine::Transform* parentSource = nullptr);
    /// The entry of `type`, or null.
    [[nodiscard]] SoundEffect* FindEffect(SoundType type);
    /// Replaces the clips of the entry of `type` (nothing without one).
    void SetClipArray(std::vector<std::shared_ptr<engine::AudioClip>> clips, SoundType type);

    // --- Switches ---------------------------------------------------------------------------------
    /// False while the preference "sound_off" is 1.
    [[nodiscard]] static bool IsSoundEnabled();
    /// False while the preference "music_off" is 1.
    [[nodiscard]] static bool IsMusicEnabled();
    /// Stores the sound switch and sets the listener's volume; nothing when unchanged.
    void EnableSound(bool enable);
    /// Stores the music switch (always, and saves); on: music plays, the ambient stops; off: the
    /// ambient fades in.
    void EnableMusic(bool enable);

    // --- Music ------------------------------------------------------------------------------------
    /// Clears the outro flag and rewinds the theme's game music to 0, applying the music switch.
    void StartMusic();
    /// Applies the music switch; with music on, loops the game music from 18.4 s.
    void IntroSkipped();
    /// Stops the music source (crash state).
    void StopMusic();
    [[nodiscard]] bool musicPlaying() const;
    /// The outro, once per run; `delayed` waits `outroDelay` seconds of game time first.
    void PlayOutro(bool delayed);
    /// Music and ambient to a third of `defaultVolume` over 0.5 s, or back.
    void DipMusic(bool dip);
    /// Fades the music out, then plays the game music from 0 (music on only).
    void PlayCreditsMusic();
    /// Stops every fade, dip and delay, then plays the home music from 0 (music on only).
    void PlayHomeMusic();
    /// Loads the current theme's game music once and makes it the music source's clip.
    void LoadGameMusic();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildTable();
    void StartAmbientFade();
    engine::Routine FadeInAmbient();
    engine::Routine DelayedOutro();
    engine::Routine Dip(float target);
    engine::Routine CreditsFade();
    void PlayOutroNow();

    std::vector<int> sortedEffects_;  // index into soundEffects by type - effectMin, -1 for none
    int effectMin_ = 0, effectMax_ = -1;
    engine::Ref<engine::GameObject> musicMain_, ambientObject_;
    int introStartedHandler_ = 0;
};
