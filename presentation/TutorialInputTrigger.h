#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

namespace engine {
class Collider;
}
class HUDScreen;

/// The how-to-play lesson, started when the rider reaches this trigger volume: it halts time and
/// asks for a tap to jump, then for a hold (slow motion while held, halted while not) and a
/// release, with prompts on the heads-up display; once the rider is back on the ground it
/// hands steering and jumping back and marks the lesson as seen in the profile. Armed only on a
/// profile that has not seen the lesson, and never during a replay or a ghost race.
class TutorialInputTrigger : public engine::Serializable<TutorialInputTrigger> {
public:
    static constexpr const char* TUTORIAL_TAP_TO_JUMP = "tutorial.jump";
    static constexpr const char* TUTORIAL_HOLD_TO_TRICK = "tutorial.trickstart";
    static constexpr const char* TUTORIAL_RELEASE_TO_STOP = "tutorial.trickend";
    static constexpr const char* TUTORIAL_SHOW = "Show";
    static constexpr const char* TUTORIAL_HIDE = "Hide";
    static constexpr const char* TUTORIAL_TAP = "Tap";
    static constexpr const char* TUTORIAL_HOLD = "Hold";

    /// Real seconds of the pause after the jump, of holding to trick, of releasing to stop, and
    /// of the prompt coming back when the button is pressed again while releasing.
    static constexpr float JUMP_DURATION = 0.3f;
    static constexpr float TRICK_HOLD_DURATION = 2.5f;
    static constexpr float TRICK_RELEASE_DURATION = 2.0f;
    static constexpr float RELEASE_PROMPT_DURATION = 1.0f;
    static constexpr float REPRESS_PROMPT_DURATION = 2.0f;

    /// Its own trigger collider (found on the object when not set).
    engine::Ref<engine::Collider> trigger;

    void VisitFields(engine::FieldVisitor& v);

    /// Whether the lesson routine is running.
    [[nodiscard]] bool lessonRunning() const { return running_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Lesson();

    bool running_ = false;
};
