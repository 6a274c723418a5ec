#pragma once

#include "services/ConcurrentEvent.h"

#include <string>

/// Wires the missions facade to the player profile: "coins" and "keys" grants become profile
/// currency, the profile is saved once after grants, and the finished run's session statistics
/// feed the missions engine.
class BriskoCompassWrapper {
public:
    /// Mission coins granted (amount), raised after the profile took them.
    static inline ConcurrentEvent<int> onAddMissionCoins;

    /// Once, at start-up: adds `BriskoCompass` to the "Global" object, initialises it and
    /// subscribes the three handlers below.
    static void Setup();

    /// "coins": mission coins and a coin refresh; "keys": mission keys and a key refresh; any
    /// other product: nothing.
    static void HandleGrantDigitalProductItem(const std::string& product, int quantity);
    /// Saves the profile (once per frame of grants).
    static void HandleGrantDigitalProductItemFinalize();
    /// The stat feed: the session statistics of the run, then one change per crash.
    static void HandleSyncCompassStats();

    /// The statistic a crash type feeds ("crash_vehicle"); empty for a code that is no crash type.
    [[nodiscard]] static std::string CrashStatName(int crashType);

    /// Forgets that `Setup` ran (tests).
    static void ResetForTests() { subscribed_ = false; }

private:
    static inline bool subscribed_ = false;
};
