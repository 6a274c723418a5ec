#pragma once

#include <functional>
#include <memory>

#include "engine/routines/AsyncOperation.h"

namespace engine {

namespace detail {
struct RoutineState;
}
class RoutineHandle;

/// What a routine waits for, as a value: `co_await engine::WaitForSeconds(2)`. Waits other than
/// end of frame and fixed step are checked once per frame, after Update.
struct Wait {
    enum class Kind { NextFrame, Seconds, RealSeconds, Until, While, EndOfFrame, FixedStep, Routine, Operation };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
    std::weak_ptr<detail::RoutineState> routine;
    std::shared_ptr<AsyncOperation> operation;
};

/// Resumes in the next frame, after Update.
[[nodiscard]] Wait NextFrame();
/// Resumes at the first frame, in a later frame, when `seconds` of scaled time have passed;
/// held while the time scale is 0.
[[nodiscard]] Wait WaitForSeconds(float seconds);
/// The same in unscaled time, which pause and time scale do not touch.
[[nodiscard]] Wait WaitForSecondsRealtime(float seconds);
/// Resumes at the first per-frame check, from the next one on, where `condition` is true.
[[nodiscard]] Wait WaitUntil(std::function<bool()> condition);
/// Resumes at the first per-frame check where `condition` is false.
[[nodiscard]] Wait WaitWhile(std::function<bool()> condition);
/// Resumes after this frame's render (or the next frame's, when asked during that pass).
[[nodiscard]] Wait WaitForEndOfFrame();
/// Resumes after the next fixed step (FixedUpdate and the physics step).
[[nodiscard]] Wait WaitForFixedUpdate();
/// Resumes once the other routine has ended (at once, when it ends normally).
[[nodiscard]] Wait WaitFor(const RoutineHandle& routine);
/// Resumes at the first per-frame check after the operation is done.
[[nodiscard]] Wait WaitFor(std::shared_ptr<AsyncOperation> operation);

} // namespace engine
