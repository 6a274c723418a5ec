#include "engine/animation/AnimatorStepper.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

struct Stepper {
    std::vector<Ref<Animator>> animators;

    void Run() {
        // A step may enable, disable or destroy animators (events, behaviours): walk a copy.
        const std::vector<Ref<Animator>> now = animators;
        for (const Ref<Animator>& ref : now) {
            Animator* animator = ref.get();
            if (!animator || !animator->isActiveAndEnabled()) continue;
            animator->Update(animator->updateMode == Animator::UpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                                        : Time::deltaTime());
        }
        std::erase_if(animators, [](const Ref<Animator>& ref) { return !ref; });
    }
};

// The hook owns the stepper, so it goes with its engine; a new engine gets a new one.
std::weak_ptr<Stepper>& Current() {
    static std::weak_ptr<Stepper> current;
    return current;
}

} // namespace

void AnimatorStepper::Add(Animator& animator) {
    std::shared_ptr<Stepper> stepper = Current().lock();
    if (!stepper) {
        if (!Engine::Exists()) return;
        stepper = std::make_shared<Stepper>();
        Current() = stepper;
        Engine::Current().AddHook(FramePhase::Animators, [stepper] { stepper->Run(); });
    }
    stepper->animators.emplace_back(&animator);
}

void AnimatorStepper::Remove(Animator& animator) {
    if (std::shared_ptr<Stepper> stepper = Current().lock())
        std::erase_if(stepper->animators, [&](const Ref<Animator>& ref) { return ref.get() == &animator; });
}

} // namespace engine
