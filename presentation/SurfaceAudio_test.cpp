/*
 * Checks the board's surface sounds, timed animation sounds and the volume of an audio zone by
 * stepping frames and reading the audio sources. The fixtures build small object trees in code and
 * fill them with silent clips, so the tests compare clip pointers, play states and volumes instead
 * of listening to output. Each zone test depends on physics steps as well, because the visitor is
 * noticed through a trigger collider.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "presentation/AudioAnimEvents.h"
#include "presentation/AudioZone.h"
#include "world/traffic/TriggerZone.h"
#include "presentation/AudioMaterialManager.h"

namespace {

using Action = AudioMaterialManager::Action;
using Type = AudioMaterialManager::Material::Type;

// Builds a board with a loop channel, a one-shot channel and two materials. The tests never choose
// a surface, so they expect the Stone clips.
class SurfaceAudioTest : public engine::testing::AudioTest {
protected:
    SurfaceAudioTest() {
        auto* board = engine::GameObject::Create("Board");
        manager = board->AddComponent<AudioMaterialManager>();
        manager->loopChannel = engine::GameObject::Create("Loop", &board->transform())->AddComponent<engine::AudioSource>();
        manager->fxChannel = engine::GameObject::Create("Fx", &board->transform())->AddComponent<engine::AudioSource>();
        // The order matters: Clip() uses the type's number as the index into `materials`, so Stone
        // has to be pushed before Metal.
        for (Type type : {Type::Stone, Type::Metal}) {
            AudioMaterialManager::Material m;
            m.type = type;
            // One clip for each action, so that every action has a sound on either material.
            for (int i = 0; i < AudioMaterialManager::ACTION_COUNT; ++i) m.audio.push_back(engine::testing::SilentClip(44100));
            manager->materials.push_back(m);
        }
    }
    [[nodiscard]] std::shared_ptr<engine::AudioClip> Clip(Type type, Action action) const {
        return manager->materials[static_cast<std::size_t>(type)].Clip(action);
    }
    AudioMaterialManager* manager = nullptr;
};

TEST_F(SurfaceAudioTest, OneShotsLeaveTheLoopAndSkiddingReplacesIt) {
    manager->PlayAction(Action::Skating);
    EXPECT_EQ(manager->loopChannel->clip(), Clip(Type::Stone, Action::Skating));
    EXPECT_TRUE(manager->loopChannel->loop());
    manager->PlayAction(Action::Grind);
    EXPECT_EQ(manager->loopChannel->clip(), Clip(Type::Stone, Action::Skating)) << "a grind is a one-shot";
    EXPECT_TRUE(manager->loopChannel->isPlaying());
    manager->PlayAction(Action::Skidding);
    EXPECT_EQ(manager->loopChannel->clip(), Clip(Type::Stone, Action::Skidding));
    EXPECT_EQ(manager->lastLoop, Action::Skidding);
    manager->Stop();
    EXPECT_FALSE(manager->loopChannel->isPlaying());
}

TEST_F(SurfaceAudioTest, TimedEventsPlayOnePerFrameInOrder) {
    auto* object = engine::GameObject::Create("Events");
    auto* events = object->AddComponent<AudioAnimEvents>();
    events->useTimes = true;
    for (int i = 0; i < 2; ++i) {
        AudioAnimEvents::AudioEventObject e;
        // Both events share one time, so they fall due together and only the limit of one per
        // frame can separate them.
        e.timetoPlay = 0.1f;
        auto* source = engine::GameObject::Create("S", &object->transform())->AddComponent<engine::AudioSource>();
        // Five times as long as the fixture's clips, so that the first source does not run out
        // while the second is awaited.
        source->SetClip(engine::testing::SilentClip(44100 * 5));
        e.source = source;
        events->events.push_back(e);
    }
    // Stops in the very frame the first event plays, before the second gets its turn. The cap of
    // 30 frames ends the loop if no event ever plays.
    for (int i = 0; i < 30 && events->eventIndex == 0; ++i) StepFrames(1);
    EXPECT_TRUE(events->events[0].source->isPlaying());
    EXPECT_FALSE(events->events[1].source->isPlaying()) << "both are due, but one plays per frame";
    EXPECT_EQ(events->eventIndex, 1);
    StepFrames(1);
    EXPECT_TRUE(events->events[1].source->isPlaying());
    EXPECT_EQ(events->eventIndex, 2);
}

} // namespace

// Sets up a trigger box with an audio zone on it; each test brings its own visitor.
class AudioZoneTest : public engine::testing::AudioTest {
protected:
    AudioZoneTest() {
        engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        auto* go = engine::GameObject::Create("Zone");
        go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        // All bits set, so a visitor on any layer is detected.
        go->AddComponent<TriggerZone>()->detectionLayer = ~0u;
        // With play-on-awake off, a source found playing in the test was not started by that
        // setting.
        go->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        zone = go->AddComponent<AudioZone>();
        zone->SetClip(engine::testing::SilentClip(44100));
    }
    [[nodiscard]] float volume() const { return zone->audioSource->volume(); }
    AudioZone* zone = nullptr;
};

TEST_F(AudioZoneTest, AnEmptyZoneStaysSilentAndAVisitorSwellsItFasterThanItFades) {
    EXPECT_TRUE(zone->audioSource->isPlaying());
    EXPECT_TRUE(zone->audioSource->loop());
    StepFrames(30);
    EXPECT_EQ(volume(), 0.0f) << "nobody in the zone";

    auto* visitor = engine::GameObject::Create("Visitor");
    // A kinematic body is not pulled away by gravity, so the visitor stays in the zone until the
    // test moves it.
    visitor->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    visitor->AddComponent<engine::BoxCollider>();
    StepFrames(30);
    const float swelled = volume();
    EXPECT_GT(swelled, 0.85f) << "half a second in the zone";
    // Far outside the box, so the visitor leaves the trigger and the fade begins.
    visitor->transform().SetPosition({50, 0, 0});
    StepFrames(30);
    // The two bounds work together: still above half after as many frames as the swell took, yet
    // lower than the peak, so the fade has begun but is slow.
    EXPECT_GT(volume(), 0.5f) << "it fades five times slower than it swells";
    EXPECT_LT(volume(), swelled);
}
