/*
 * Checks clip choice in SoundEffect on its own, then the manager against a real pool, real
 * preferences and silent clips. The fixture gives each test its own data folder and resets the
 * static state that tests share: preferences, intro handlers, theme. MakeManager builds the object
 * tree while it is inactive and then switches it on, so Awake sees finished fields. Tests that
 * depend on stored switches must therefore write them before calling it. Time passes only through
 * StepFrames; the frame counts below fit a step of 1/60 s.
 */
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/application/Application.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSourcePool.h"
#include "presentation/IntroSequence.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeInfo.h"

namespace {

using Type = AudioManager::SoundType;

std::vector<std::shared_ptr<engine::AudioClip>> Clips(int n) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (int i = 0; i < n; ++i) clips.push_back(engine::testing::SilentClip(4410));
    return clips;
}

// Compares pointers, so a clip counts as found only when it is the same object. A clip from
// elsewhere gives -1.
int IndexOf(const SoundEffect& e, const std::shared_ptr<engine::AudioClip>& clip) {
    for (std::size_t i = 0; i < e.clips.size(); ++i)
        if (e.clips[i] == clip) return static_cast<int>(i);
    return -1;
}

TEST(SoundEffect, NeverRepeatsAClipAndNeverStartsWithTheFirst) {
    // A fixed seed makes the 200 plays the same in each run.
    engine::Random::InitState(7);
    for (int count : {2, 3, 5}) {
        SoundEffect effect;
        effect.clips = Clips(count);
        // Matches no real index, so the first play passes the repeat check below, while a foreign
        // clip, also -1, fails it.
        int last = -1;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int index = IndexOf(effect, effect.GetRandomClip());
            if (i == 0) {
                EXPECT_NE(index, 0) << count << " clips: lastIndex starts at 0";
            }
            EXPECT_NE(index, last) << count << " clips, play " << i;
            // With two clips, avoiding a repeat leaves one choice: after 0 comes 1, after 1 comes
            // 0.
            if (count == 2 && last >= 0) {
                EXPECT_EQ(index, 1 - last) << "two clips alternate";
            }
            last = index;
            seen.insert(index);
        }
        // Each clip must turn up within the 200 plays, so the first one is skipped only at the
        // start and not for good.
        EXPECT_EQ(static_cast<int>(seen.size()), count);
    }
    SoundEffect one;
    one.clips = Clips(1);
    EXPECT_EQ(one.GetRandomClip(), one.clips[0]);
    EXPECT_EQ(one.GetRandomClip(), one.clips[0]) << "a single clip repeats";
    EXPECT_EQ(SoundEffect{}.GetRandomClip(), nullptr);
}

class AudioManagerTest : public engine::testing::AudioTest {
protected:
    AudioManagerTest() {
        // The test's name is part of the path, so that different tests do not share a preferences
        // file.
        dataDir = std::filesystem::temp_directory_path() /
                  ("zs-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its folder behind.
        std::filesystem::remove_all(dataDir);
        engine::Application::ConfigureFolders("zorbi-skater", dataDir);
        // The folder must be set first, so that the preferences are read from it. None of these
        // steps may leave a preferences file, because the sound switch test checks that there is
        // none.
        engine::Prefs::Reload();
        engine::Prefs::DeleteAll();
        // The event is static; this drops handlers that managers of earlier tests may have left on
        // it.
        IntroSequence::onIntroStarted = {};
        ThemeInfo::currentIndex = 0;
        // PlaySoundEffect does nothing without a pool, so one exists before any manager is made.
        pool = engine::GameObject::Create("Pool")->AddComponent<AudioSourcePool>();
    }
    ~AudioManagerTest() override {
        // The current theme is static as well and would carry over into the next test.
        ThemeInfo::SetCurrent(nullptr, 0);
        std::filesystem::remove_all(dataDir);
    }

    /// A manager with "Music" and "Ambient" below it, created as the scenes hold it.
    AudioManager* MakeManager(std::vector<SoundEffect> effects = {}) {
        engine::GameObject* root = engine::GameObject::Create("Audio");
        // Awake looks up the children and builds the table, so it must not run until both are
        // ready. On an active root, AddComponent could run it before soundEffects is filled.
        root->SetActive(false);
        for (const char* name : {"Music", "Ambient"}) {
            engine::GameObject* child = engine::GameObject::Create(name);
            child->transform().SetParent(&root->transform(), false);
            auto* source = child->AddComponent<engine::AudioSource>();
            // Whatever plays in a test has then been started by the manager.
            source->SetPlayOnAwake(false);
            source->SetLoop(true);
            if (std::string(name) == "Ambient") source->SetClip(ambientClip);
        }
        // Begins inactive, so an active ambient object later shows that the manager turned it on.
        root->transform().Find("Ambient")->gameObject().SetActive(false);
        auto* manager = root->AddComponent<AudioManager>();
        manager->soundEffects = std::move(effects);
        manager->outroClip = engine::testing::SilentClip(44100 * 4);
        manager->ambientClip = ambientClip;
        root->SetActive(true);
        return manager;
    }
    engine::GameObject& Ambient(AudioManager& m) { return m.transform().Find("Ambient")->gameObject(); }
    engine::AudioSource& Music(AudioManager& m) { return *m.musicMainSource; }
    // The number is the pool slot; in a fresh pool the first sound takes slot 0 and the second
    // slot 1.
    std::shared_ptr<engine::AudioClip> ClipOn(int source) { return pool->sources()[source].source->clip(); }

    std::filesystem::path dataDir;
    std::shared_ptr<engine::AudioClip> ambientClip = engine::testing::SilentClip(44100 * 8);
    AudioSourcePool* pool = nullptr;
};

TEST_F(AudioManagerTest, PlaysThroughThePoolByTypeAndIgnoresTypesWithoutAnEntry) {
    SoundEffect jump{.name = "Jump", .type = Type::Jump, .clips = Clips(1), .volume = 0.5f, .pitch = 1.5f};
    SoundEffect beep{.name = "Beep", .type = Type::CountBeep, .clips = Clips(1), .timeScalePitch = false};
    SoundEffect later{.name = "Jump again", .type = Type::Jump, .clips = Clips(1)};
    AudioManager* manager = MakeManager({jump, beep, later});
    // Three entries with two types: the table runs from 83 to 92, ten slots with eight of them
    // empty.
    EXPECT_EQ(manager->effectMin(), 83);
    EXPECT_EQ(manager->effectMax(), 92);

    for (Type none : {Type::UI_Click, Type::HitFlesh, Type::Crash, Type::None}) manager->PlaySoundEffect(none);
    // An index still at 0 shows that the pool was not asked at all.
    EXPECT_EQ(pool->nextIndex(), 0) << "outside the table or an empty slot: nothing";

    engine::GameObject* skater = engine::GameObject::Create("Skater");
    skater->transform().SetPosition({0, 0, 30});
    manager->PlaySoundEffect(Type::Jump, true, false, &skater->transform());
    EXPECT_EQ(ClipOn(0), later.clips[0]) << "of two entries with one type the later wins";
    EXPECT_EQ(pool->sources()[0].source->transform().position(), glm::vec3(0, 0, 30));
    // No entry here sets minDistance, so 10 is a default that has reached the source.
    EXPECT_FLOAT_EQ(pool->sources()[0].source->minDistance(), 10.0f);

    manager->PlaySoundEffect(Type::CountBeep);
    // The false in the beep's timeScalePitch must arrive at the pool's second slot.
    EXPECT_FALSE(pool->sources()[1].timeScale);
}

TEST_F(AudioManagerTest, AnEmptyTablePlaysNothing) {
    AudioManager* manager = MakeManager();
    manager->PlaySoundEffect(Type::Jump);
    // This call and the one above both go through FindEffect, which must reject the type before it
    // touches the empty table.
    manager->SetClipArray(Clips(2), Type::Jump);
    EXPECT_EQ(pool->nextIndex(), 0);
}

TEST_F(AudioManagerTest, TheShippedBankHasClipsForEveryType) {
    // Loads the real asset, so this test guards content and not code.
    auto bank = engine::Resources::Load<SoundBank>("Common/Audio/SoundBank");
    ASSERT_TRUE(bank);
    // An exact count: adding or removing an effect in the bank means changing this number.
    EXPECT_EQ(bank->soundEffects.size(), 38u);
    for (const SoundEffect& e : bank->soundEffects) {
        // A single clip would repeat on each play, as the SoundEffect test shows; two are the
        // least that can alternate.
        EXPECT_GE(e.clips.size(), 2u) << e.name;
        for (const auto& clip : e.clips) EXPECT_TRUE(clip) << e.name;
    }
}

TEST_F(AudioManagerTest, SoundSwitchWritesOnlyOnAChange) {
    AudioManager* manager = MakeManager();
    // With empty preferences Awake has set soundEnabled to true, so this call changes nothing and
    // must return before saving.
    manager->EnableSound(true);
    EXPECT_FALSE(std::filesystem::exists(engine::Prefs::FilePath())) << "unchanged: nothing saved";
    manager->EnableSound(false);
    EXPECT_EQ(engine::Prefs::GetInt("sound_off"), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(AudioManager::IsSoundEnabled());
    manager->EnableSound(true);
    EXPECT_FALSE(engine::Prefs::HasKey("sound_off")) << "on deletes the key";
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(AudioManagerTest, StoredSwitchesAreReadAtCreation) {
    // Both go in before the manager exists, since Awake is where they are read.
    engine::Prefs::SetInt("sound_off", 1);
    engine::Prefs::SetInt("music_off", 1);
    AudioManager* manager = MakeManager();
    EXPECT_FALSE(manager->soundEnabled);
    EXPECT_FALSE(manager->musicEnabled);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(AudioManagerTest, MusicSwitchAlwaysWritesAndSwapsMusicForAmbient) {
    AudioManager* manager = MakeManager();
    manager->EnableMusic(true);
    EXPECT_TRUE(std::filesystem::exists(engine::Prefs::FilePath())) << "written even when unchanged";
    manager->EnableMusic(false);
    EXPECT_EQ(engine::Prefs::GetInt("music_off"), 1);
    EXPECT_TRUE(Ambient(*manager).activeSelf());
    EXPECT_TRUE(manager->ambientFading);
    // The fade lasts 1 s, which is 60 frames of 1/60 s; one more leaves room for rounding.
    StepFrames(61);
    EXPECT_FALSE(manager->ambientFading);
    EXPECT_FLOAT_EQ(manager->ambientSource->volume(), 1.0f);
    manager->EnableMusic(true);
    EXPECT_FALSE(engine::Prefs::HasKey("music_off"));
    EXPECT_FALSE(Ambient(*manager).activeSelf());
}

TEST_F(AudioManagerTest, GameMusicFollowsTheThemeAndASkippedIntroLoopsFromItsMiddle) {
    auto theme = std::make_shared<SkaterThemeInfo>();
    theme->gameAudioPath = "Common/Audio/Music/Theme1";
    ThemeInfo::SetCurrent(theme, 3);  // the theme's own path, whatever its index
    AudioManager* manager = MakeManager();
    manager->StartMusic();
    ASSERT_TRUE(manager->gameMusicClip);
    // The pointers are equal only if both loads give the same shared clip.
    EXPECT_EQ(manager->gameMusicClip, engine::Resources::Load<engine::AudioClip>("Common/Audio/Music/Theme1"));
    // The clip must be longer than the skip position, or the jump below would land past its end.
    EXPECT_GT(manager->gameMusicClip->length(), 18.4);
    EXPECT_TRUE(Music(*manager).isPlaying());
    // No frame has been stepped since the start, so the time is still exactly 0.
    EXPECT_FLOAT_EQ(Music(*manager).time(), 0.0f);

    manager->IntroSkipped();
    EXPECT_TRUE(Music(*manager).loop());
    EXPECT_NEAR(Music(*manager).time(), 18.4f, 1e-3f);
    EXPECT_TRUE(Music(*manager).isPlaying());
    manager->StopMusic();
    EXPECT_FALSE(manager->musicPlaying());
}

TEST_F(AudioManagerTest, TheIntroCinematicStartsTheMusic) {
    AudioManager* manager = MakeManager();
    // Set by hand, so that the reset done by StartMusic can be seen.
    manager->outroPlayed = true;
    // Nothing calls the manager here; the event reaches it through the handler added in OnEnable.
    IntroSequence::onIntroStarted.Invoke();
    EXPECT_FALSE(manager->outroPlayed);
    EXPECT_TRUE(manager->musicPlaying());
}

TEST_F(AudioManagerTest, IntroSkippedWithMusicOffFadesTheAmbientInAndLeavesTheMusicStopped) {
    engine::Prefs::SetInt("music_off", 1);
    AudioManager* manager = MakeManager();
    manager->IntroSkipped();
    EXPECT_FALSE(manager->musicPlaying());
    EXPECT_TRUE(manager->ambientFading);
    EXPECT_TRUE(manager->ambientSource->isPlaying());
}

TEST_F(AudioManagerTest, TheOutroPlaysOncePerRunAfterItsDelay) {
    AudioManager* manager = MakeManager();
    manager->StartMusic();
    manager->PlayOutro(true);
    // Falls within the first call's wait and must not start a second delay.
    manager->PlayOutro(true);
    // Half a second in, short of the 1 s delay; the 35 frames further down bring the total to 65
    // and pass it.
    StepFrames(30);
    EXPECT_NE(Music(*manager).clip(), manager->outroClip) << "waits outroDelay";
    StepFrames(35);
    EXPECT_EQ(Music(*manager).clip(), manager->outroClip);
    EXPECT_FALSE(Music(*manager).loop());
    EXPECT_TRUE(Ambient(*manager).activeSelf()) << "the ambient follows the outro";
    const float played = Music(*manager).time();
    // Were this call accepted, its delay would run out within the 70 frames and rewind the outro,
    // leaving the time close to 0.
    manager->PlayOutro(true);
    StepFrames(70);
    EXPECT_GT(Music(*manager).time(), played + 1.0f) << "not restarted in the same run";

    // Starting the music begins a new run and allows the outro again. Without a delay it can be
    // checked in the same frame.
    manager->StartMusic();
    EXPECT_FALSE(manager->outroPlayed);
    manager->PlayOutro(false);
    EXPECT_EQ(Music(*manager).clip(), manager->outroClip);
    EXPECT_FLOAT_EQ(Music(*manager).time(), 0.0f);
}

TEST_F(AudioManagerTest, ADipDuringADipEndsAtTheLaterTarget) {
    AudioManager* manager = MakeManager();
    manager->defaultVolume = 0.9f;
    manager->DipMusic(true);
    StepFrames(10);
    EXPECT_LT(Music(*manager).volume(), 0.9f);
    // The first dip, towards 0.3, still has about 20 of its 30 frames to go. Both write the volume
    // until it ends; the last 10 frames belong to this one, which settles at 0.9.
    manager->DipMusic(false);
    StepFrames(31);
    EXPECT_NEAR(Music(*manager).volume(), 0.9f, 1e-4f);
    // The ambient source was set to 0 in Awake and still ends at the same target, because a dip
    // moves both volumes.
    EXPECT_NEAR(manager->ambientSource->volume(), 0.9f, 1e-4f);
    manager->DipMusic(true);
    StepFrames(31);
    // A third of 0.9.
    EXPECT_NEAR(Music(*manager).volume(), 0.3f, 1e-4f);
}

TEST_F(AudioManagerTest, HomeMusicStopsTheFadesAndPlaysFromTheStart) {
    AudioManager* manager = MakeManager();
    manager->homeMusicClip = engine::testing::SilentClip(44100 * 10);
    // Leaves a delayed outro waiting, which PlayHomeMusic has to cancel.
    manager->PlayOutro(true);
    manager->PlayHomeMusic();
    // Long enough for the 1 s delay to have run out had it survived.
    StepFrames(70);
    EXPECT_EQ(Music(*manager).clip(), manager->homeMusicClip) << "the outro's delay was stopped";
    EXPECT_TRUE(manager->musicPlaying());
}

}  // namespace
