#include <AL/al.h>

#include <cstdlib>
#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/OpenAlAudioBackend.h"

namespace engine {
namespace {

// OpenAL Soft's "null" driver mixes without a sound card, so the real backend runs here too.
TEST(OpenAlBackend, PlaysSteersAndStopsVoicesOnTheDevice) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    auto device = OpenAlAudioBackend::Open();
    if (!device) GTEST_SKIP() << "no OpenAL device, not even the null driver";
    Engine engine;
    AudioSystem audio(std::move(device));
    ASSERT_EQ(audio.backendName(), "openal");
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(testing::SilentClip(4410)); // 0.1 s
    s->SetSpatialBlend(1.0f);
    s->Play();
    s->PlayOneShot(std::make_shared<AudioClip>("stereo", 2, 22050, std::vector<std::int16_t>(4410)));
    s->SetPitch(0.0f);
    engine.Step(1.0 / 60.0);
    s->SetPitch(1.5f);
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->SetClip(nullptr); // its buffer is freed once nothing plays it
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

} // namespace
} // namespace engine
