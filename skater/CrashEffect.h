#pragma once

/// The post-crash effects (hamster ball, low gravity, rocket pack, bomb boost).
class CrashEffect {
public:
    enum class Type { None = -1, HamsterBall = 0, LowGravity = 1, RocketPack = 2, BombBoost = 3 };

    /// True while a post-crash effect runs.
    static inline bool active = false;

    /// Loads the effects' assets for the level.
    static void Load() { active = false; }
    /// Ends a running effect at once.
    static void Cancel() { active = false; }
};
