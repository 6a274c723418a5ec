#pragma once

/// Interstitial ads through the platform's ad SDK (when there is one). The SDK's callbacks set
/// the ready and closed states through `OnLoaded`, `OnLoadFailed` and `OnClosed`.
class InterstitialAd {
public:
    /// Starts the SDK when needed; when nothing is showing, prepares an interstitial unless one
    /// is ready; while one is showing, only marks that the next is loaded after it closes.
    static void LoadAd();
    /// When nothing is showing and an interstitial is ready, shows it and returns true;
    /// otherwise false.
    [[nodiscard]] static bool ShowAd();
    /// True when none is showing, or when the SDK signalled its close (then the showing flag is
    /// cleared and a pending reload starts); false while one is on screen.
    [[nodiscard]] static bool IsClosed();
    /// Nothing to release.
    static void CleanUp() {}

    /// SDK callbacks.
    static void OnLoaded() {
        loading_ = false;
        ready_ = true;
    }
    static void OnLoadFailed() { loading_ = false; }
    static void OnClosed() { closeSignalled_ = true; }

    [[nodiscard]] static bool isReady() { return ready_; }
    [[nodiscard]] static bool isLoading() { return loading_; }
    [[nodiscard]] static bool isShowing() { return showing_; }
    /// Forgets every state (a fresh process; tests).
    static void Reset();

private:
    static inline bool loading_ = false;
    static inline bool ready_ = false;
    static inline bool showing_ = false;
    static inline bool closeSignalled_ = false;
    static inline bool reloadAfterClose_ = false;
};
