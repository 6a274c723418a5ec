#pragma once

namespace engine {

class Animator;

/// Steps the enabled animators once per frame, in the order they were enabled, from the
/// engine's animator phase. Internal to the animation folder.
namespace AnimatorStepper {
/// Adds `animator` to the current engine's frame (installs the phase hook on first use).
void Add(Animator& animator);
/// Removes it; harmless when it is not there.
void Remove(Animator& animator);
} // namespace AnimatorStepper

} // namespace engine
