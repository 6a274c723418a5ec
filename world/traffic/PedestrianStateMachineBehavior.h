#pragma once

#include "engine/animation/StateMachineBehaviour.h"

/// On states of the pedestrian's animation controller: tells the pedestrian that owns the
/// animator when one of its states is entered.
class PedestrianStateMachineBehavior : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
};
