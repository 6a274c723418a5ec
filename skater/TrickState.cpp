/*
 * Reports animator state changes to the trick controller above the animator. Entering can start or
 * end a trick and reset the trigger parameter; leaving ends the trick unless the next state
 * belongs to its group and the exit flag is off. Without a controller both callbacks do nothing.
 */
#include "skater/TrickState.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "skater/TrickController.h"

namespace {
TrickController* ControllerAbove(engine::Animator& animator) {
    return animator.gameObject().GetComponentInParent<TrickController>(true);
}
}  // namespace

void TrickState::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "stateName", stateName);
    engine::Field(v, "trickId", trickId);
    engine::Field(v, "groupNames", groupNames);
    engine::Field(v, "isOneshot", isOneshot);
    engine::Field(v, "clearTrickTrigger", clearTrickTrigger);
    engine::Field(v, "setTrickOnEnter", setTrickOnEnter);
    engine::Field(v, "clearTrickOnExit", clearTrickOnExit);
    engine::Field(v, "clearTrickOnEnter", clearTrickOnEnter);
}

void TrickState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    TrickController* tricks = ControllerAbove(animator);
    if (!tricks) return;
    if (setTrickOnEnter) tricks->OnTrickAnimationStart(trickId);
    // Runs after the start report, so with both flags set the trick is started first and then
    // ended only if it is being performed.
    if (clearTrickOnEnter && tricks->isPerforming(trickId)) tricks->OnTrickAnimationEnd(trickId);
    if (clearTrickTrigger) animator.SetInteger(TrickController::TRICK_TRIGGER, 0);
}

void TrickState::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int layer) {
    TrickController* tricks = ControllerAbove(animator);
    if (!tricks) return;
    // This is already the state being entered, which the group is matched against. An empty group
    // matches nothing, so leaving then ends the trick.
    const engine::AnimatorStateInfo now = animator.GetCurrentAnimatorStateInfo(layer);
    bool inGroup = false;
    for (const std::string& name : groupNames) inGroup = inGroup || now.IsName(name);
    if (!inGroup || clearTrickOnExit) tricks->OnTrickAnimationEnd(trickId);
}
