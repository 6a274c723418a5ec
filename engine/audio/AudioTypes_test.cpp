/*
 * Checks that content can name sounds and audio components: clips load by resource path, and a
 * JSON template sets up a source. The tests put their files under the fixture's root directory,
 * load them through Resources and inspect the result or the error.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/ResourcesTestSupport.h"

namespace engine {
namespace {

class AudioResources : public testing::ResourcesTest {
protected:
    // Creates the parent directories first because copy_file does not; it throws if the target
    // already exists.
    void CopyTone(const std::string& relative) {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::filesystem::copy_file(ZS_FIXTURES_DIR "/audio/tone.ogg", root_ / relative);
    }
};

TEST_F(AudioResources, SoundsLoadByPathAndTemplatesSetSourceFields) {
    CopyTone("Sounds/Tone.ogg");
    auto clip = Resources::Load<AudioClip>("Sounds/Tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Tone");
    // A second load of the same path yields the same clip object, which the source from the
    // template shares too.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Tone"), clip);
    // A missing sound gives null; only a file that exists but cannot be decoded throws.
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/None"));

    Write("Speaker.prefab.json", R"({"components": [
        {"type": "AudioSource", "clip": "Sounds/Tone", "volume": 2, "pitch": 1.5, "loop": true,
         "playOnAwake": false, "spatialBlend": 1, "minDistance": 15, "maxDistance": 50},
        {"type": "AudioListener"}]})");
    GameObject* speaker = Resources::LoadTemplate("Speaker");
    ASSERT_TRUE(speaker);
    auto* source = Instantiate(*speaker)->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->clip(), clip);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f); // kept in range
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_TRUE(source->loop());
    EXPECT_FALSE(source->playOnAwake());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(source->minDistance(), 15.0f);
    EXPECT_FLOAT_EQ(source->maxDistance(), 50.0f);
    EXPECT_TRUE(source->gameObject().GetComponent<AudioListener>());
}

TEST_F(AudioResources, ABrokenSoundFileIsALoadErrorNamingTheFile) {
    Write("Sounds/Bad.wav", "RIFF....WAVEjunk");
    try {
        (void)Resources::Load<AudioClip>("Sounds/Bad");
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        // The loader puts the file path in front of the decoder's own message, which names the
        // clip without its extension.
        EXPECT_NE(std::string(e.what()).find("Bad.wav: audio clip 'Bad': "), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace engine
