#pragma once

/// Wires the missions facade into the game.
class BriskoCompassWrapper {
public:
    /// Adds `BriskoCompass` to the "Global" object and initialises it.
    static void Setup();
};
