/*
 * Enters the animation classes in the type registry by name, the clip and controller kinds as
 * assets, `Animator` and `Spline` as components. Nothing here runs by itself:
 * `RegisterAnimationTypes` has to be called before those names are looked up.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/animation/Spline.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry::RegisterAsset<AnimationClip>("AnimationClip");
    TypeRegistry::RegisterAsset<AnimatorController>("AnimatorController");
    TypeRegistry::RegisterAsset<AnimatorOverrideController>("AnimatorOverrideController");
    TypeRegistry::RegisterComponent<Animator>("Animator");
    TypeRegistry::RegisterComponent<Spline>("Spline");
}

} // namespace engine
