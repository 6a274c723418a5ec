/*
 * Drives sources frame by frame and checks their clock, their voices and the volume heard. Most
 * tests share a fixture with an engine and a null-backend audio system, so the engine's own clock
 * decides when a clip ends, and the count of live voices shows whether starts were matched by
 * stops. The last two tests build their own AudioSystem: one around a backend that records what a
 * device would be told, the other to see how a backend name is resolved. Clip lengths and frame
 * counts are chosen for frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {
namespace {

using testing::AudioTest;
using testing::SilentClip;

// The cast is valid only while the living system was built with the "null" backend, as the fixture
// does.
NullAudioBackend& Null() { return static_cast<NullAudioBackend&>(AudioSystem::Current()->backend()); }

TEST_F(AudioTest, ASourcePlaysForExactlyItsClipLength) {
    AudioSource* s = MakeSource(SilentClip(44100)); // 1 s: 60 frames
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Null().liveVoices(), 1u);
    StepFrames(59);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 59.0 / 60.0, 1e-6);
    // The 60th frame brings the position to the clip length; in that same frame the source stops,
    // rewinds to 0 and gives up its voice.
    StepFrames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Null().liveVoices(), 0u);
}

TEST_F(AudioTest, ALoopingSourceWrapsAndPitchScalesTheClock) {
    AudioSource* looping = MakeSource(SilentClip(44100));
    looping->SetLoop(true);
    looping->Play();
    AudioSource* fast = MakeSource(SilentClip(44100));
    fast->SetPitch(2.0f);
    fast->Play();
    // At pitch 2 the 1 s clip lasts 0.5 s of unscaled time: still playing after 29 frames, over
    // after 30.
    StepFrames(29);
    EXPECT_TRUE(fast->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(fast->isPlaying());
    // 30 + 60 frames make 1.5 s, and the wrap at 1 s leaves 0.5.
    StepFrames(60);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(looping->time(), 0.5, 1e-6);
}

TEST_F(AudioTest, ListenerPauseHoldsTimeAndAPitchOfZeroFreezesTheSound) {
    AudioSource* s = MakeSource(SilentClip(44100));
    s->Play();
    StepFrames(10);
    // A listener pause holds the clock but the source still counts as playing, unlike after its
    // own Pause.
    AudioListener::SetPause(true);
    StepFrames(30);
    EXPECT_NEAR(s->time(), 10.0 / 60.0, 1e-6);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::SetPause(false);
    s->SetPitch(0.0f);
    StepFrames(30);
    EXPECT_NEAR(s->time(), 10.0 / 60.0, 1e-6);
    s->SetPitch(1.0f);
    // Ten frames ran before the two holds, so 50 of the 60 remain: 49 leave it playing and one
    // more ends it.
    StepFrames(49);
    EXPECT_TRUE(s->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseSeekStopAndPlayMoveTheClockAsDocumented) {
    AudioSource* s = MakeSource(SilentClip(44100));
    s->SetTime(0.5f); // a seek before Play sets where it starts
    s->Play();
    // Six frames are 0.1 s, so the clock goes from 0.5 to 0.6 here and from 0.6 to 0.7 after the
    // resume.
    StepFrames(6);
    EXPECT_NEAR(s->time(), 0.6, 1e-6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    StepFrames(6);
    EXPECT_NEAR(s->time(), 0.6, 1e-6);
    s->Play(); // resumes
    StepFrames(6);
    EXPECT_NEAR(s->time(), 0.7, 1e-6);
    s->Play(); // a playing source restarts
    EXPECT_EQ(s->time(), 0.0f);
    s->SetTime(0.25f);
    s->Play(); // ... unless seeked since it started
    EXPECT_NEAR(s->time(), 0.25, 1e-6);
    // The range excludes the clip length itself, hence the strict comparison with 1 s.
    s->SetTime(5.0f); // clamped into the clip
    EXPECT_LT(s->time(), 1.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->SetClip(SilentClip(100));
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, OneShotsOverlayTheClipAndEndOnTheirOwn) {
    AudioSource* s = MakeSource(SilentClip(44100));
    s->Play();
    s->PlayOneShot(SilentClip(22050), 0.5f); // half a second
    s->PlayOneShot(SilentClip(22050));
    EXPECT_EQ(Null().liveVoices(), 3u);
    // 30 frames are 0.5 s, the length of both one-shots, so their voices end and only the main one
    // is left.
    StepFrames(30);
    EXPECT_EQ(Null().liveVoices(), 1u);
    EXPECT_NEAR(s->time(), 0.5, 1e-6);

    AudioSource* quiet = MakeSource(nullptr);
    quiet->PlayOneShot(SilentClip(4410));
    EXPECT_TRUE(quiet->isPlaying()); // a one-shot alone counts as playing
    EXPECT_EQ(quiet->clip(), nullptr);
    StepFrames(6);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->PlayOneShot(nullptr);
    EXPECT_FALSE(quiet->isPlaying());

    // A one-shot on a paused source plays; the paused clip stays where it was.
    s->Pause();
    s->PlayOneShot(SilentClip(4410));
    EXPECT_TRUE(s->isPlaying());
    StepFrames(3);
    // The main sound also ran during the six frames stepped for the other source, so Pause caught
    // it at 0.5 + 0.1 = 0.6.
    EXPECT_NEAR(s->time(), 0.6, 1e-6);
    // The one-shot's 0.1 s is now used up, and the paused main sound alone does not count as
    // playing.
    StepFrames(3);
    EXPECT_FALSE(s->isPlaying());
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, OnlyActiveEnabledSourcesPlayAndDisablingStops) {
    AudioSource* s = MakeSource(SilentClip(44100));
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // The fixture turns this off, so without this line the reactivation would start nothing.
    s->SetPlayOnAwake(true);
    s->gameObject().SetActive(true); // play on awake: each time it becomes active
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(SilentClip(100));
    Destroy(&s->gameObject());
    StepFrames(1); // destroyed at the end of the frame: its voices go with it
    // The main clip had most of its second left, so its voice is gone because of the destruction
    // and not because it ended.
    EXPECT_EQ(Null().liveVoices(), 0u);
}

TEST(AudioDistance, FallsOffInverselyBetweenMinAndMaxDistance) {
    struct Case { float distance, gain; };
    // With min 2 and max 10 the gain is 2 / distance between them: 4 gives 0.5 and 8 gives 0.25.
    // From 10 on it is held at 2 / 10 = 0.2, so 40 sounds like 10.
    const Case cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {4.0f, 0.5f}, {8.0f, 0.25f}, {10.0f, 0.2f}, {40.0f, 0.2f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AudioSource::DistanceGain(c.distance, 2.0f, 10.0f), c.gain) << c.distance;
}

TEST_F(AudioTest, TheHeardVolumeBlendsDistanceAndFollowsTheListener) {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* s = MakeSource(SilentClip(441000), {4, 0, 0});
    s->SetMinDistance(2.0f);
    s->SetMaxDistance(10.0f);
    s->SetVolume(0.8f);
    s->SetLoop(true);
    s->Play();
    struct Case { float blend; glm::vec3 listener; float listenerVolume, heard; };
    // Heard is 0.8 × listener volume × blended fall-off. At blend 0.5 the fall-off lies halfway
    // between 1 and 0.5, so 0.8 × 0.75 = 0.6. In the last row 44 units is held at 2 / 10, so 0.8 ×
    // 0.5 × 0.2 = 0.08.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, 1.0f, 0.8f},    // 2-D: distance does not count
        {1.0f, {0, 0, 0}, 1.0f, 0.4f},    // 4 units away with min 2: half
        {0.5f, {0, 0, 0}, 1.0f, 0.6f},    // half blended
        {1.0f, {-4, 0, 0}, 1.0f, 0.2f},   // the listener moved away: 8 units
        {1.0f, {-40, 0, 0}, 0.5f, 0.08f}, // beyond max distance, at half the master volume
    };
    for (const Case& c : cases) {
        s->SetSpatialBlend(c.blend);
        camera->transform().SetPosition(c.listener);
        AudioListener::SetVolume(c.listenerVolume);
        // The audible volume is refreshed by the audio step, so each change needs a frame before
        // it can be read.
        StepFrames(1);
        EXPECT_NEAR(s->audibleVolume(), c.heard, 1e-6) << c.blend << " " << c.listener.x;
    }
}

// Records what the engine tells the device.
class RecordingBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "recording"; }
    Voice Start(const std::shared_ptr<const AudioClip>&, double offset, bool loop, const VoiceState& s) override {
        starts.push_back({offset, loop});
        last = s;
        // The running count serves as the id, so the first voice is 1 and never 0, which stands
        // for no voice.
        return static_cast<Voice>(starts.size());
    }
    void Update(Voice, const VoiceState& s) override { last = s; }
    void SetLoop(Voice, bool) override {}
    void Stop(Voice) override { ++stops; }
    std::vector<std::pair<double, bool>> starts;
    // Start and Update both overwrite this whatever the voice, so it is meaningful only while a
    // single voice sounds.
    VoiceState last;
    int stops = 0;
};

TEST(AudioBackendFeed, VoicesGetTheirDirectionFromTheListenersAxesAndSeeksRestartThem) {
    Engine engine;
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& backend = *owned;
    // The engine has to exist first, because the audio system hooks itself into the frame when
    // constructed.
    AudioSystem audio(std::move(owned));
    GameObject* ears = GameObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    ears->transform().SetEulerAngles({0, 90, 0}); // facing +x
    GameObject* go = GameObject::Create("Bell");
    go->transform().SetPosition({5, 0, 0});
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(SilentClip(44100));
    s->SetSpatialBlend(1.0f);
    s->SetLoop(true);
    s->Play(); // played on awake already: this restarts it
    engine.Step(1.0 / 60.0);
    EXPECT_NEAR(backend.last.direction.z, 1.0f, 1e-5); // straight ahead
    EXPECT_NEAR(backend.last.direction.x, 0.0f, 1e-5);
    s->SetTime(0.5f);
    // A seek while playing reaches the backend as a new Start that carries the offset and the loop
    // flag.
    ASSERT_GE(backend.starts.size(), 2u);
    EXPECT_DOUBLE_EQ(backend.starts.back().first, 0.5);
    EXPECT_TRUE(backend.starts.back().second);
    AudioListener::SetPause(true);
    engine.Step(1.0 / 60.0);
    EXPECT_TRUE(backend.last.paused);
}

TEST(AudioSystemChoice, AMissingDeviceFallsBackToNullAndUnknownNamesAreRefused) {
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    AudioSystem audio("openal");
    EXPECT_EQ(audio.backendName(), "null");
    // The name is resolved before the check for a living system, so this is the exception thrown
    // even though `audio` still exists.
    EXPECT_THROW(AudioSystem("speakers"), std::invalid_argument);
}

} // namespace
} // namespace engine
