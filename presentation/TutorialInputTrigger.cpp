/*
 * Teaches jumping and tricks as one routine that runs across frames and steers time, input and the
 * prompts together. OnEnable arms the volume and blocks jumping and turning ahead of the lesson;
 * entering the volume disarms it and starts the routine. The routine passes through tap, hold and
 * release phases, then waits for the landing before it gives the controls back. Its countdowns use
 * unscaled time, since game time is slowed or halted during much of the lesson. The small helpers
 * accept a missing display or time controller, so the steps need not check for them.
 */
#include "presentation/TutorialInputTrigger.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/TimeScaleController.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Fields.h"
#include "engine/routines/Wait.h"
#include "engine/time/Time.h"
#include "online/Translation.h"
#include "presentation/TutorialTrigger.h"
#include "replay/SkaterReplayManager.h"
#include "screens/HUDScreen.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "ui/InputManager.h"

void TutorialInputTrigger::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "trigger", trigger); }

void TutorialInputTrigger::Awake() {
    if (!trigger) trigger = gameObject().GetComponent<engine::Collider>();
}

void TutorialInputTrigger::OnEnable() {
    // Whether the lesson is wanted depends on a profile flag, so nothing is decided before the
    // game data is loaded.
    if (!GameData::IsLoaded()) return;
    if (!TutorialTrigger::LessonWanted()) {
        TutorialTrigger::SetTriggerEnabled(trigger.get(), false);
        return;
    }
    if (InputManager::Instance == nullptr || GameManager::instance == nullptr) return;
    TutorialTrigger::SetTriggerEnabled(trigger.get(), true);
    // Blocked from the moment the volume is armed, so the rider arrives without jumping or
    // turning. Lesson() lifts the jump block for the tap and both blocks at its end.
    InputManager::Instance->blockJump = true;
    InputManager::Instance->blockTurn = true;
}

void TutorialInputTrigger::OnTriggerEnter(engine::Collider&) {
    if (running_ || !trigger || !trigger->enabled()) return;
    // Switched off before the lesson check, so one entry uses up the volume either way until
    // OnEnable arms it again.
    TutorialTrigger::SetTriggerEnabled(trigger.get(), false);
    // Asked again because the answer may have changed since OnEnable, for instance when a replay
    // has started.
    if (!TutorialTrigger::LessonWanted()) return;
    StartRoutine(Lesson());
}

namespace {
/// The lesson's prompt animator, or null when the display has none.
engine::Animator* Prompt(HUDScreen* hud) { return hud != nullptr ? hud->tutorialAnimator.get() : nullptr; }

void SetTrigger(HUDScreen* hud, const char* name) {
    if (engine::Animator* a = Prompt(hud)) a->SetTrigger(name);
}

void SetBool(HUDScreen* hud, const char* name, bool value) {
    if (engine::Animator* a = Prompt(hud)) a->SetBool(name, value);
}

void SetText(HUDScreen* hud, const std::string& text) {
    if (hud != nullptr) hud->SetTutorialText(text);
}

void Halt(bool on) {
    if (TimeScaleController* time = TimeScaleController::instance) time->halt = on;
}

// Reads `jumpRaw` and not `jump`, because the lesson has to notice the player's release while
// `jumpOverride` is set. Without an input manager the button counts as released.
bool JumpHeld() { return InputManager::Instance != nullptr && InputManager::Instance->jumpRaw(); }
} // namespace

engine::Routine TutorialInputTrigger::Lesson() {
    running_ = true;
    HUDScreen* hud = TutorialTrigger::Display();
    InputManager* input = InputManager::Instance;
    TimeScaleController* time = TimeScaleController::instance;

    // Tap to jump: the game stands still until the player presses.
    Halt(true);
    if (hud != nullptr) hud->EndCinematicMode();
    // Only jumping is freed here; turning stays blocked until the rider has landed.
    if (input != nullptr) input->blockJump = false;
    SetTrigger(hud, TUTORIAL_SHOW);
    SetBool(hud, TUTORIAL_TAP, true);
    SetText(hud, Translation::Get(std::string(TUTORIAL_TAP_TO_JUMP)));
    bool hasJumped = false;
    while (!hasJumped) {
        if (input != nullptr && input->jump) hasJumped = true;
        co_await engine::NextFrame();
    }
    // From here on the rider acts as if the button were held, whatever the player does.
    if (input != nullptr) input->jumpOverride = true;

    // Release: time runs again and the rider leaves the ground.
    while (JumpHeld()) co_await engine::NextFrame();
    Halt(false);
    SetText(hud, "");
    SetTrigger(hud, TUTORIAL_HIDE);
    SetBool(hud, TUTORIAL_TAP, false);
    // The current frame is counted in advance. With frames of 0.125 s, 0.3 becomes 0.175 here,
    // then 0.05 and -0.075, so the loop waits two frames.
    float jumpDuration = JUMP_DURATION - engine::Time::unscaledDeltaTime();
    while (jumpDuration > 0.0f) {
        co_await engine::NextFrame();
        jumpDuration -= engine::Time::unscaledDeltaTime();
    }

    // Hold to trick: slow motion while held, standstill while not, until 2.5 s held in all.
    SetText(hud, Translation::Get(std::string(TUTORIAL_HOLD_TO_TRICK)));
    SetTrigger(hud, TUTORIAL_SHOW);
    SetBool(hud, TUTORIAL_HOLD, true);
    // Slow motion stays on through both the hold and the release phase; Halt() switches between it
    // and standstill until SlowButtonUp() ends it.
    if (time != nullptr) time->SlowButtonDown();
    float trickHoldDuration = TRICK_HOLD_DURATION;
    bool wasHolding = JumpHeld();
    while (trickHoldDuration > 0.0f) {
        const bool isHolding = JumpHeld();
        Halt(!isHolding);
        // Only held frames count, and letting go does not reset the total: 1 s held, a pause and
        // 1.5 s held complete the 2.5 s.
        if (isHolding) trickHoldDuration -= engine::Time::unscaledDeltaTime();
        // Fires only in the frame of the release, so the prompt is not triggered again on each
        // frame of standstill.
        if (!isHolding && wasHolding) SetTrigger(hud, TUTORIAL_SHOW);
        wasHolding = isHolding;
        // No wait after the last step, so the next phase begins in the same frame.
        if (trickHoldDuration > 0.0f) co_await engine::NextFrame();
    }

    // Release to stop: slow motion while released, standstill while held, until 2 s released.
    if (input != nullptr) {
        // The override ends and the block begins together, so the rider lets go of the trick and a
        // press during this phase cannot start a jump.
        input->jumpOverride = false;
        input->blockJump = true;
    }
    SetText(hud, Translation::Get(std::string(TUTORIAL_RELEASE_TO_STOP)));
    float trickReleaseDuration = TRICK_RELEASE_DURATION;
    float holdDuration = RELEASE_PROMPT_DURATION;
    // The hold phase ends in a frame with the button down, so this starts as true and the prompt
    // returns only after a release and a new press.
    wasHolding = JumpHeld();
    while (trickReleaseDuration > 0.0f) {
        if (holdDuration > 0.0f) {
            // Runs whether or not the button is held: the prompt hides after 1 s, or 2 s after the
            // latest new press. The countdown then stays at or below zero, so hiding happens once
            // per showing.
            holdDuration -= engine::Time::unscaledDeltaTime();
            if (holdDuration <= 0.0f) {
                SetTrigger(hud, TUTORIAL_HIDE);
                SetBool(hud, TUTORIAL_HOLD, false);
            }
        }
        const bool isHolding = JumpHeld();
        // The reverse of the hold phase: here holding stops time and releasing lets it run.
        Halt(isHolding);
        if (!isHolding) trickReleaseDuration -= engine::Time::unscaledDeltaTime();
        if (isHolding && !wasHolding) {
            SetTrigger(hud, TUTORIAL_SHOW);
            SetBool(hud, TUTORIAL_HOLD, true);
            holdDuration = REPRESS_PROMPT_DURATION;
        }
        wasHolding = isHolding;
        if (trickReleaseDuration > 0.0f) co_await engine::NextFrame();
    }

    // The lesson is over: time back to normal, the widgets come in.
    if (time != nullptr) time->SlowButtonUp();
    Halt(false);
    SetTrigger(hud, TUTORIAL_HIDE);
    SetBool(hud, TUTORIAL_HOLD, false);
    if (hud != nullptr) hud->CompleteTutorial();

    // The controls are handed back once the rider has landed.
    for (;;) {
        const Skater* skater = Skater::Instance;
        const SkateController* movement = skater != nullptr ? skater->movement.get() : nullptr;
        // Without a skater or its controller there is no landing to wait for, so the controls are
        // returned at once.
        if (movement == nullptr || movement->isGrounded()) break;
        co_await engine::NextFrame();
    }
    if (input != nullptr) {
        input->blockJump = false;
        input->blockTurn = false;
    }
    // Set last, so a lesson cut short before this point is still wanted next time.
    GameData::SetFlag(GameData::GameFlag::ViewedHowToPlay);
    running_ = false;
}
