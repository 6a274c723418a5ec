#pragma once

/// Short and long haptic ticks through the view that has focus in the current activity;
/// nothing happens without a platform or a focused view.
class BriskoHaptic {
public:
    BriskoHaptic() = delete;

    /// The virtual-key tick (the platform's constant 1).
    static void Short();
    /// The long-press tick (the platform's constant 0).
    static void Long();

private:
    static void Perform(int feedback);
};
