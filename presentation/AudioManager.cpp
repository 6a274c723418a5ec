/*
 * Joins a lookup table from sound type to entry, two looping or one-shot sources for music and
 * ambient, and two stored switches. Awake finds the sources, fills the list, builds the table and
 * reads the switches, so the other methods depend on it having run. In the home scene Start
 * applies the music switch at once; elsewhere the music waits for the intro event or a direct
 * call. Fades, dips and the outro delay are routines that run side by side on the same two
 * sources, and PlayHomeMusic stops them together.
 */
#include "presentation/AudioManager.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/AudioSourcePool.h"
#include "core/SessionReport.h"
#include "presentation/IntroSequence.h"
#include "shop/CharacterDataSet.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeInfo.h"

namespace {

constexpr float kDipSeconds = 0.5f;
constexpr float kCreditsFadeSeconds = 0.5f;
constexpr float kCreditsPauseSeconds = 0.2f;
constexpr float kAmbientFadeSeconds = 1.0f;

// Gives null both for a missing child and for a child without a source, so callers need a single
// test.
engine::AudioSource* SourceOn(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

void AudioManager::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "soundEffects", soundEffects);
    engine::Field(v, "soundBank", soundBank);
    engine::Field(v, "homeMusicClip", homeMusicClip);
    engine::Field(v, "outroClip", outroClip);
    engine::Field(v, "ambientClip", ambientClip);
    engine::Field(v, "outroDelay", outroDelay);
    engine::Field(v, "defaultVolume", defaultVolume);
}

void AudioManager::Awake() {
    instance = this;
    if (engine::Transform* music = transform().Find("Music")) musicMain_ = &music->gameObject();
    if (engine::Transform* ambient = transform().Find("Ambient")) ambientObject_ = &ambient->gameObject();
    musicMainSource = SourceOn(musicMain_);
    ambientSource = SourceOn(ambientObject_);
    if (ambientSource) ambientSource->SetVolume(0.0f);
    // The bank's entries are copied, so a later SetClipArray changes this manager's list and not
    // the bank's.
    if (soundEffects.empty() && soundBank) soundEffects = soundBank->soundEffects;
    // Must follow the line above, because the table stores positions in the filled list.
    BuildTable();
    soundEnabled = IsSoundEnabled();
    musicEnabled = IsMusicEnabled();
    // Set directly, since EnableSound returns early when the value equals soundEnabled, which it
    // would here.
    engine::AudioListener::SetVolume(soundEnabled ? 1.0f : 0.0f);
    isHomeGameScene = gameObject().scene() != nullptr && gameObject().scene()->name() == "Home";
}

void AudioManager::Start() {
    if (isHomeGameScene) {
        // The clip goes in before EnableMusic, which starts playback.
        if (musicMainSource) musicMainSource->SetClip(homeMusicClip);
        EnableMusic(musicEnabled);
    }
    // The player's character speaks with its own voice where it has one.
    CharacterDataSet::ApplyOverrides(soundEffects);
}

// The lambda captures this, so the handler's id is kept for OnDisable to remove it; a handler left
// behind would call into a destroyed manager.
void AudioManager::OnEnable() { introStartedHandler_ = IntroSequence::onIntroStarted.Add([this] { StartMusic(); }); }

void AudioManager::OnDisable() { IntroSequence::onIntroStarted.Remove(introStartedHandler_); }

void AudioManager::OnDestroy() {
    // A newer manager may have taken over instance in its Awake before this one is destroyed; its
    // pointer must stay.
    if (instance == this) instance = nullptr;
}

// An empty table builds to no slots at all (every type plays nothing) rather than to a negative
// slot count.
void AudioManager::BuildTable() {
    effectMin_ = std::numeric_limits<int>::max();
    effectMax_ = 0;
    for (const SoundEffect& effect : soundEffects) {
        effectMin_ = std::min(effectMin_, static_cast<int>(effect.type));
        effectMax_ = std::max(effectMax_, static_cast<int>(effect.type));
    }
    sortedEffects_.clear();
    // The bounds 0 and -1 make the range test in FindEffect fail for each value, so the empty
    // table is not indexed.
    if (soundEffects.empty()) {
        effectMin_ = 0;
        effectMax_ = -1;
        return;
    }
    // One slot per value between the bounds: types 83 and 92 alone give 10 slots, with 83 in slot
    // 0, 92 in slot 9 and -1 in the eight between.
    sortedEffects_.assign(static_cast<std::size_t>(effectMax_ - effectMin_ + 1), -1);
    // A later entry overwrites the slot of an earlier one with the same type.
    for (std::size_t i = 0; i < soundEffects.size(); ++i)
        sortedEffects_[static_cast<std::size_t>(static_cast<int>(soundEffects[i].type) - effectMin_)] =
            static_cast<int>(i);
}

// The result points into soundEffects, so it holds only until that list is resized or replaced.
// Changing the order of the list also needs a new BuildTable.
SoundEffect* AudioManager::FindEffect(SoundType type) {
    const int value = static_cast<int>(type);
    if (value < effectMin_ || value > effectMax_) return nullptr;
    const int index = sortedEffects_[static_cast<std::size_t>(value - effectMin_)];
    return index < 0 ? nullptr : &soundEffects[static_cast<std::size_t>(index)];
}

void AudioManager::PlaySoundEffect(SoundType type, bool spatial3D, bool attach, engine::Transform* parentSource) {
    SoundEffect* effect = FindEffect(type);
    // Leaves before the session count, so a sound that has no entry or no pool to play it is not
    // reported.
    if (effect == nullptr || AudioSourcePool::instance == nullptr) return;
    SessionReport::Count("sounds", effect->name);
    AudioSourcePool::instance->Play(effect->GetRandomClip(), effect->volume, effect->pitch, spatial3D, attach,
                                    parentSource, effect->timeScalePitch, effect->important, effect->minDistance,
                                    effect->maxDistance);
}

void AudioManager::SetClipArray(std::vector<std::shared_ptr<engine::AudioClip>> clips, SoundType type) {
    if (SoundEffect* effect = FindEffect(type)) effect->clips = std::move(clips);
}

// A missing key reads as 0 and means on, which is why switching on deletes the key instead of
// storing 0.
bool AudioManager::IsSoundEnabled() { return engine::Prefs::GetInt(KEY_SOUND_OFF, 0) != 1; }

bool AudioManager::IsMusicEnabled() { return engine::Prefs::GetInt(KEY_MUSIC_OFF, 0) != 1; }

void AudioManager::EnableSound(bool enable) {
    if (enable == soundEnabled) return;
    if (enable)
        engine::Prefs::DeleteKey(KEY_SOUND_OFF);
    else
        engine::Prefs::SetInt(KEY_SOUND_OFF, 1);
    (void)engine::Prefs::Save();
    soundEnabled = enable;
    engine::AudioListener::SetVolume(enable ? 1.0f : 0.0f);
}

// There is no early exit for an unchanged value: Start, StartMusic and IntroSkipped pass the
// current switch just to have its effects applied.
void AudioManager::EnableMusic(bool enable) {
    if (musicMain_) musicMain_->SetActive(enable);
    if (enable) {
        engine::Prefs::DeleteKey(KEY_MUSIC_OFF);
        if (musicMainSource) musicMainSource->Play();
        if (ambientObject_) ambientObject_->SetActive(false);
    } else {
        engine::Prefs::SetInt(KEY_MUSIC_OFF, 1);
        StartAmbientFade();
    }
    (void)engine::Prefs::Save();
    musicEnabled = enable;
}

void AudioManager::LoadGameMusic() {
    // The first clip found is kept for the manager's life; a later change of theme does not
    // replace it.
    if (gameMusicClip) return;
    // The cast gives null without a theme or for one of another kind. The clip then stays empty,
    // and the next call tries again.
    const auto* theme = dynamic_cast<const SkaterThemeInfo*>(ThemeInfo::current().get());
    if (!theme) return;
    gameMusicClip = engine::Resources::Load<engine::AudioClip>(theme->gameAudioPath);
    if (musicMainSource) musicMainSource->SetClip(gameMusicClip);
}

void AudioManager::StartMusic() {
    outroPlayed = false;
    LoadGameMusic();
    if (musicMainSource) musicMainSource->SetTime(0.0f);
    EnableMusic(musicEnabled);
}

// With music off, EnableMusic has already begun the ambient fade and nothing else is to be done.
// With music on, the position is set after the clip is in place, so that it counts within the game
// music.
void AudioManager::IntroSkipped() {
    EnableMusic(musicEnabled);
    if (!musicEnabled || !musicMainSource) return;
    musicMainSource->SetLoop(true);
    LoadGameMusic();
    musicMainSource->SetTime(INTRO_SKIP_MUSIC_TIME);
    musicMainSource->Play();
}

void AudioManager::StopMusic() {
    if (musicMainSource) musicMainSource->Stop();
}

bool AudioManager::musicPlaying() const { return musicMainSource && musicMainSource->isPlaying(); }

void AudioManager::PlayOutro(bool delayed) {
    if (outroPlayed) return;
    // Set before the delay and not after it, so that a second call during the wait is refused too.
    outroPlayed = true;
    if (delayed)
        StartRoutine(DelayedOutro());
    else
        PlayOutroNow();
}

engine::Routine AudioManager::DelayedOutro() {
    co_await engine::WaitForSeconds(outroDelay);
    PlayOutroNow();
}

void AudioManager::PlayOutroNow() {
    // The switch is read after the delay, so a change made during the wait counts. With music off
    // only the ambient starts.
    if (musicEnabled && musicMainSource) {
        musicMainSource->SetClip(outroClip);
        musicMainSource->SetLoop(false);
        musicMainSource->SetTime(0.0f);
        musicMainSource->Play();
    }
    StartAmbientFade();
}

void AudioManager::StartAmbientFade() {
    // A second fade would set the volume back to 0 in the middle of the first. FadeInAmbient
    // relies on the object test here and uses ambientObject_ without one.
    if (ambientFading || !ambientObject_ || !isActiveAndEnabled()) return;
    StartRoutine(FadeInAmbient());
}

engine::Routine AudioManager::FadeInAmbient() {
    ambientFading = true;
    // This raw pointer is used only before the first co_await; after a frame has passed the source
    // may be gone, so the loop asks the reference again.
    engine::AudioSource* ambient = ambientSource.get();
    if (ambient != nullptr) ambient->SetVolume(0.0f);
    ambientObject_->SetActive(true);
    if (ambient != nullptr) {
        const float length = ambientClip ? static_cast<float>(ambientClip->length()) : 0.0f;
        // A random starting point keeps the loop from sounding the same each time. Without a clip
        // the range is empty and it starts at 0.
        ambient->SetTime(engine::Random::Range(0.0f, length));
        ambient->Play();
    }
    float elapsed = 0.0f;
    while (elapsed < kAmbientFadeSeconds) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        if (ambientSource) ambientSource->SetVolume(engine::Mathf::Clamp01(elapsed / kAmbientFadeSeconds));
    }
    if (ambientSource) ambientSource->SetVolume(1.0f);
    ambientFading = false;
}

// With a defaultVolume of 0.9 the dip goes to 0.3.
void AudioManager::DipMusic(bool dip) { StartRoutine(Dip(dip ? defaultVolume / 3.0f : defaultVolume)); }

engine::Routine AudioManager::Dip(float target) {
    float elapsed = 0.0f;
    while (elapsed < kDipSeconds) {
        elapsed += engine::Time::deltaTime();
        const float t = engine::Mathf::Clamp01(elapsed / kDipSeconds);
        // Each step blends from the current volume, not from the one at the start, so the change
        // is faster than linear. At t = 1 it lands exactly on the target. When two dips overlap,
        // the later one finishes last and its target stays.
        if (musicMainSource) musicMainSource->SetVolume(engine::Mathf::Lerp(musicMainSource->volume(), target, t));
        if (ambientSource) ambientSource->SetVolume(engine::Mathf::Lerp(ambientSource->volume(), target, t));
        co_await engine::NextFrame();
    }
}

void AudioManager::PlayCreditsMusic() {
    if (musicEnabled) StartRoutine(CreditsFade());
}

engine::Routine AudioManager::CreditsFade() {
    float elapsed = 0.0f;
    while (elapsed < kCreditsFadeSeconds) {
        elapsed += engine::Time::deltaTime();
        // Follows the elapsed time: 0.25 s into the 0.5 s fade the volume is 0.5.
        if (musicMainSource) musicMainSource->SetVolume(1.0f - engine::Mathf::Clamp01(elapsed / kCreditsFadeSeconds));
        co_await engine::NextFrame();
    }
    if (musicMainSource) musicMainSource->SetVolume(0.0f);
    co_await engine::WaitForSeconds(kCreditsPauseSeconds);
    // The source may have gone during the wait, and the calls below use it without a test.
    if (!musicMainSource) co_return;
    LoadGameMusic();
    // LoadGameMusic returns early when the clip is already loaded, so the clip is set again here
    // in case the source holds another, such as the outro.
    musicMainSource->SetClip(gameMusicClip);
    musicMainSource->SetVolume(1.0f);
    musicMainSource->SetTime(0.0f);
    musicMainSource->Play();
}

void AudioManager::PlayHomeMusic() {
    StopAllRoutines();
    // A fade that is stopped midway does not reach the line that clears this flag, and
    // StartAmbientFade would then refuse each later fade.
    ambientFading = false;
    if (!musicEnabled || !musicMainSource) return;
    musicMainSource->SetClip(homeMusicClip);
    musicMainSource->SetTime(0.0f);
    musicMainSource->Play();
}
