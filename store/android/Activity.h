#pragma once

#include "store/android/Context.h"

namespace android::app {

/// Mirror of the current "android.app.Activity", wrapped once per process.
class Activity : public content::Context {
public:
    using Context::Context;

    /// The wrapped current activity: read from the engine's player class on first use and kept
    /// (the player-class reference is released afterwards, also on failure). Throws a
    /// `platform::BridgeException` while no platform answers.
    [[nodiscard]] static Activity& current();
    /// Forgets the wrapped activity, as a new process would (tests that make a new platform).
    static void ForgetCurrent();

private:
    static inline std::unique_ptr<Activity> _current;
};

}  // namespace android::app
