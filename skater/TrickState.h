#pragma once
// The animator's trick states tell the trick controller when a trick's animation starts and ends.

#include <string>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "skater/SkaterTrick.h"

/// A behaviour on the rider controller's trick states. Settings only: one instance serves every
/// animator that plays the controller; the trick controller is found above the animator.
class TrickState final : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void VisitFields(engine::FieldVisitor& v) override;

    std::string stateName;  ///< carried, not used
    SkaterTrick trickId = SkaterTrick::None;
    /// The states of the same trick: leaving into one of them goes on with the trick unless
    /// `clearTrickOnExit`.
    std::vector<std::string> groupNames;
    bool isOneshot = false;  ///< carried, not used
    bool clearTrickTrigger = false;  ///< on enter: the animator's "TrickTrigger" back to 0
    bool setTrickOnEnter = false;    ///< on enter: the trick's animation starts
    bool clearTrickOnExit = false;   ///< on leaving into a state of the group: the trick ends
    bool clearTrickOnEnter = false;  ///< on enter: the trick ends
};
