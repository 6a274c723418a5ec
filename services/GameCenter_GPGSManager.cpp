/*
 * Connects the player to the platform's game service and passes each sign-in result on. Create
 * attaches the component, whose Awake fills the achievement entries of GameData::services and then
 * tries a silent sign-in. Silent and interactive attempts both end in OnUserAuthenticated, which
 * updates the flags, SignedInEvent and the achievements.
 */
#include "services/GameCenter_GPGSManager.h"

#include "core/GameData.h"
#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "platform/GameServicesSdk.h"
#include "platform/Platform.h"
#include "services/Achievements.h"

namespace {

platform::GameServicesSdk* Sdk() {
    return platform::Platform::Exists() ? &platform::Platform::Current().gameServices() : nullptr;
}

}  // namespace

void GameCenter_GPGSManager::Create() {
    // Does nothing while Global is absent, so a later call can still succeed.
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<GameCenter_GPGSManager>();
}

void GameCenter_GPGSManager::Awake() {
    // The profile reports its achievements at game over through these.
    GameData::services.setAchievementComplete = [](const std::string& id, bool complete) {
        Achievements::SetProgress(id, complete);
    };
    GameData::services.setAchievementProgress = [](const std::string& id, int32_t progress, int32_t target) {
        Achievements::SetProgress(id, progress, target);
    };
    GameData::services.reportAchievements = &Achievements::ReportAll;

    platform::GameServicesSdk* sdk = Sdk();
    // Without a platform the entries above stay filled, but no attempt runs and no event is
    // raised.
    if (sdk == nullptr) return;
    sdk->Activate();
    sdk->AuthenticateSilently([](bool signedIn) {
        if (signedIn) {
            OnUserAuthenticated(true);
        } else if (signInDialogAllowed_) {
            AuthenticateInteractively();
        } else {
            OnUserAuthenticated(false);
            // Set after the event, so a handler still reads SignInPending as false.
            signInPending_ = true;
        }
    });
}

void GameCenter_GPGSManager::AuthenticateInteractively() {
    platform::GameServicesSdk* sdk = Sdk();
    if (sdk == nullptr) {
        OnUserAuthenticated(false);
        return;
    }
    sdk->Authenticate(&OnUserAuthenticated);
}

void GameCenter_GPGSManager::SignIn() {
    // Clearing this first keeps a later SetSignInDialogAllowed(true) from starting a second
    // sign-in for the same failure.
    signInPending_ = false;
    userSignInComplete_ = false;
    AuthenticateInteractively();
}

void GameCenter_GPGSManager::SignOut() {
    signInPending_ = false;
    if (platform::GameServicesSdk* sdk = Sdk()) sdk->SignOut();
    SignedInEvent.Invoke(false);
}

void GameCenter_GPGSManager::SetSignInDialogAllowed(bool allowed) {
    signInDialogAllowed_ = allowed;
    if (allowed && signInPending_) SignIn();
}

bool GameCenter_GPGSManager::UserSignedIn() {
    const platform::GameServicesSdk* sdk = Sdk();
    return sdk != nullptr && sdk->signedIn();
}

void GameCenter_GPGSManager::OnUserAuthenticated(bool signedIn) {
    // Set before the event, so handlers already see the attempt as complete; the achievements are
    // refreshed after they have run.
    userSignInComplete_ = true;
    if (SignedInEvent.HasHandlers()) SignedInEvent.Invoke(signedIn);
    if (signedIn) Achievements::Refresh();
}

void GameCenter_GPGSManager::ResetForTests() {
    userSignInComplete_ = false;
    signInPending_ = false;
    signInDialogAllowed_ = false;
    SignedInEvent.Clear();
}
