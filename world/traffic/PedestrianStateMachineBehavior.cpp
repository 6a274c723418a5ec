/*
 * Passes an animator's state entry on to the PedestrianController found from its object up through
 * the parents; without one, the entry is ignored.
 */
#include "world/traffic/PedestrianStateMachineBehavior.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "world/traffic/PedestrianController.h"

void PedestrianStateMachineBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                                                  int layer) {
    if (auto* p = animator.gameObject().GetComponentInParent<PedestrianController>(true))
        p->OnAnimationStateEnter(info, layer);
}
