#pragma once

#include <memory>

#include "engine/threads/EventWaitHandle.h"

/// Interstitial ads over the ad-mediation SDK, which `AdMediation` starts. The run controller
/// loads one when a level starts, shows one on paced restarts and polls `IsClosed` once per
/// frame until it is gone. The SDK's callbacks (main thread) carry a close or a failure to that
/// poll through an auto-reset wait handle; every show attempt is reported to analytics.
class InterstitialAd {
public:
    /// Starts the SDK when needed (and loads nothing then); with nothing on screen, asks for an
    /// interstitial unless one is loaded; while one is on screen, marks that the next is loaded
    /// once its close is observed.
    static void LoadAd();
    /// True when no interstitial is on screen. Observing the close (the handle's signal,
    /// consumed) clears the showing state and starts a pending reload. Never blocks.
    [[nodiscard]] static bool IsClosed();
    /// The SDK's interstitial-ready state, as its callbacks reported it.
    [[nodiscard]] static bool IsLoaded() { return loaded_; }
    /// Shows the loaded interstitial when nothing is on screen; true when one was put on screen.
    [[nodiscard]] static bool ShowAd();
    /// Nothing to release (application quit).
    static void CleanUp() {}
    /// Registers the SDK callbacks below; `AdMediation` calls it once when the SDK starts.
    static void CallbacksSetup();

    /// SDK callbacks.
    static void OnLoaded() { loaded_ = true; }
    /// A load or a show failed.
    static void OnLoadFailed();
    static void OnShowSucceeded() { adShowing = true; }
    static void OnClosed();

    [[nodiscard]] static bool isShowing() { return adShowing; }
    /// The run controller's name for `IsLoaded`.
    [[nodiscard]] static bool isReady() { return IsLoaded(); }
    [[nodiscard]] static bool failed() { return failedToLoad; }
    /// Forgets every state (a fresh process; tests).
    static void Reset();

private:
    static void SignalClosed();

    /// An interstitial was put on screen and its close not yet observed.
    static inline bool adShowing = false;
    /// Signalled by a close or a failure; created unsignalled by the first `LoadAd` that finds
    /// nothing showing (or by the first signal).
    static inline std::unique_ptr<engine::AutoResetEvent> adClosed;
    static inline bool failedToLoad = false;
    static inline bool autoLoadNextAd = false;
    static inline bool loaded_ = false;
};
