/*
 * Checks the pool's turn order, its dropping rule, its pitch handling and its placement of sounds.
 * The fixture builds a pool of the default 16 sources, and Play2D sends requests that differ only
 * in the flags and pitch under test. Because sources are taken strictly in turn, each test can
 * work out from the number of requests which source it must look at.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Instantiate.h"
#include "presentation/AudioSourcePool.h"

namespace {

class AudioSourcePoolTest : public engine::testing::AudioTest {
protected:
    AudioSourcePoolTest() {
        pool = engine::GameObject::Create("Pool")->AddComponent<AudioSourcePool>();
        // Away from the origin, so a 2-D sound that merely sat at local zero under the pool would
        // be found at x = 100 and not at 0.
        pool->transform().SetPosition({100, 0, 0});
    }
    // The time scale is global; without the reset a test that slows or stops time would affect the
    // ones after it.
    ~AudioSourcePoolTest() override { engine::Time::SetTimeScale(1.0f); }

    void Play2D(bool important, bool timeScale = true, float pitch = 1.0f) {
        pool->Play(clip, 1.0f, pitch, false, false, nullptr, timeScale, important, 10, 50);
    }
    engine::AudioSource& Source(int i) { return *pool->sources()[static_cast<std::size_t>(i)].source; }

    // Long enough to outlast the few frames a test steps, so a source that has stopped did not
    // simply run out of clip.
    std::shared_ptr<engine::AudioClip> clip = engine::testing::SilentClip(44100 * 10);
    AudioSourcePool* pool = nullptr;
};

TEST_F(AudioSourcePoolTest, MakesItsSourcesAsNamedChildren) {
    ASSERT_EQ(pool->sources().size(), 16u);
    EXPECT_EQ(pool->transform().Find("Source_15"), &Source(15).transform());
    EXPECT_FALSE(Source(0).playOnAwake());
}

TEST_F(AudioSourcePoolTest, ImportantSoundsAreNeverCutAndEachDropAdvancesTheTurn) {
    // Requests 1 to 16 take sources 0 to 15, and the turn wraps round to 0.
    for (int i = 0; i < 16; ++i) Play2D(true);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(Source(i).isPlaying());
    EXPECT_EQ(pool->nextIndex(), 0);
    // These two meet the important sounds on sources 0 and 1, so both are dropped and the turn
    // ends at 2.
    Play2D(false);
    Play2D(false);
    EXPECT_EQ(pool->nextIndex(), 2) << "dropped sounds take their turn";
    EXPECT_EQ(Source(0).time(), 0.0f);
    StepFrames(6);
    EXPECT_GT(Source(0).time(), 0.05f) << "the important sound was not restarted";
}

TEST_F(AudioSourcePoolTest, AnOrdinarySoundIsCutByTheSixteenthRequestAfterIt) {
    Play2D(false);  // source 0
    StepFrames(6);
    // These take sources 1 to 14, the next request takes 15, and the one after that is back at
    // source 0.
    for (int i = 0; i < 14; ++i) Play2D(false);
    Play2D(true);   // 15: the 16th source
    // Shows that source 0 had moved on, so a time of 0 afterwards can only come from a restart.
    ASSERT_GT(Source(0).time(), 0.05f);
    Play2D(false);  // the 16th request after the first: takes source 0 again, from the start
    EXPECT_TRUE(Source(0).isPlaying());
    EXPECT_EQ(Source(0).time(), 0.0f);
}

TEST_F(AudioSourcePoolTest, TimeScaledSoundsFollowTheTimeScaleAndOthersKeepTheirPitch) {
    Play2D(false, true, 1.2f);
    Play2D(false, false, 0.8f);
    engine::Time::SetTimeScale(0.0f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Source(0).pitch(), 0.0f) << "paused: frozen";
    EXPECT_FLOAT_EQ(Source(1).pitch(), 0.8f) << "a menu click plays whatever the time scale";
    // At pitch 0 the source still counts as playing but its position stands still.
    const float held = Source(0).time();
    StepFrames(3);
    EXPECT_EQ(Source(0).time(), held);
    engine::Time::SetTimeScale(0.5f);
    StepFrames(1);
    // The sound's own 1.2 times the time scale 0.5.
    EXPECT_FLOAT_EQ(Source(0).pitch(), 0.6f);
    EXPECT_FLOAT_EQ(Source(2).pitch(), 1.0f) << "an idle source is reset";
}

TEST_F(AudioSourcePoolTest, PlacesSoundsIn2DAtAnObjectOrFollowingIt) {
    engine::GameObject* head = engine::GameObject::Create("Head");
    head->transform().SetPosition({3, 4, 5});
    pool->Play(clip, 1, 1, true, false, &head->transform(), true, false, 2, 20);
    pool->Play(clip, 1, 1, true, true, &head->transform(), true, false, 2, 20);
    // The third request, so it lands on source 2.
    Play2D(false);

    EXPECT_EQ(Source(0).transform().parent(), &pool->transform());
    EXPECT_EQ(Source(0).transform().position(), glm::vec3(3, 4, 5));
    EXPECT_FLOAT_EQ(Source(0).spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(Source(0).maxDistance(), 20.0f);

    EXPECT_EQ(Source(1).transform().parent(), &head->transform());
    head->transform().SetPosition({0, 0, 9});
    EXPECT_EQ(Source(1).transform().position(), glm::vec3(0, 0, 9)) << "attached: follows the head";

    EXPECT_FLOAT_EQ(Source(2).spatialBlend(), 0.0f);
    EXPECT_FLOAT_EQ(Source(2).minDistance(), 15.0f);
    EXPECT_EQ(Source(2).transform().position(), glm::vec3(0.0f));
}

TEST_F(AudioSourcePoolTest, ASourceDestroyedWithTheObjectItFollowedIsMadeAgain) {
    engine::GameObject* head = engine::GameObject::Create("Head");
    pool->Play(clip, 1, 1, true, true, &head->transform(), true, false, 2, 20);
    // The attached source is a child of the head and is destroyed with it, which empties the
    // slot's reference.
    engine::DestroyImmediate(head);
    EXPECT_EQ(pool->sources()[0].source.get(), nullptr);
    // The turn stands at 1, so fifteen requests take sources 1 to 15 and the sixteenth reaches
    // slot 0, where the source is made again.
    for (int i = 0; i < 16; ++i) Play2D(false);
    ASSERT_NE(pool->sources()[0].source.get(), nullptr);
    EXPECT_TRUE(Source(0).isPlaying());
    EXPECT_EQ(Source(0).transform().parent(), &pool->transform());
}

}  // namespace
