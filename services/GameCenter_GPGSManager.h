#pragma once

#include "engine/resources/Serializable.h"
#include "services/ConcurrentEvent.h"

/// Signs the player in to the platform's game service. Created once on the "Global" object at
/// start-up; its creation activates the plugin and tries a silent sign-in. A player who is not
/// signed in already ends up pending (no sign-in interface at start-up) and signs in from the
/// game-over screen's leaderboard button (`SignIn`). All state is static.
class GameCenter_GPGSManager : public engine::Serializable<GameCenter_GPGSManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline GameCenter_GPGSManager* instance = nullptr;
    /// Raised after every sign-in attempt and by `SignOut` (signed in or not). Subscription is
    /// thread-safe.
    static inline ConcurrentEvent<bool> SignedInEvent;

    /// Once, adds the component to the "Global" object.
    static void Create();
    /// Interactive sign-in: clears the pending and complete flags until the answer.
    static void SignIn();
    static void SignOut();

    /// A sign-in attempt has finished since the last interactive start.
    [[nodiscard]] static bool UserSignInComplete() { return userSignInComplete_; }
    /// A silent sign-in failed and no interactive one was allowed.
    [[nodiscard]] static bool SignInPending() { return signInPending_; }
    [[nodiscard]] static bool SignInDialogAllowed() { return signInDialogAllowed_; }
    /// Setting it while a sign-in is pending starts `SignIn` at once.
    static void SetSignInDialogAllowed(bool allowed);
    /// Asks the plugin; false without a platform.
    [[nodiscard]] static bool UserSignedIn();

    /// Forgets the flags and subscribers (tests start each case from nothing).
    static void ResetForTests();

protected:
    /// Activates the plugin and signs in silently.
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static void OnUserAuthenticated(bool signedIn);
    static void AuthenticateInteractively();

    static inline bool userSignInComplete_ = false;
    static inline bool signInPending_ = false;
    static inline bool signInDialogAllowed_ = false;
};
