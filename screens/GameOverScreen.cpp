/*
 * Ends a run: it shows the results, books the session into the profile and sends the player on to
 * another run, a replay or home. Enabled notes whether a replay or a ghost race was under way
 * before it closes the recording. The first Update gives a played round to BriskoCompass, and
 * Setup follows, directly or when the mission popups report back. Setup reads the session
 * counters, applies and saves them after a played run, and then resets them. Leaving the level
 * goes through End, which fades once and then calls the GameManager; a replay for the next run is
 * queued before that.
 */
#include "screens/GameOverScreen.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "online/DeepLinks.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "replay/SkaterReplay.h"
#include "replay/SkaterReplayManager.h"
#include "screens/HeadStartDialog.h"
#include "screens/MissionScreen.h"
#include "screens/MissionUpdatesScreen.h"
#include "shop/PrizeWheelScreen.h"
#include "screens/ScreenChildren.h"
#include "services/Analytics.h"
#include "services/BriskoCompass.h"
#include "services/GameCenter_GPGSManager.h"
#include "services/Leaderboards.h"
#include "shop/SpecialBoardSet.h"
#include "store/BannerSystem.h"
#include "ui/Fader.h"
#include "ui/Gamepad.h"
#include "ui/PopupDialog.h"
#include "ui/CoinBlinger.h"
#include "ui/UICoins.h"
#include "ui/UIDistance.h"
#include "ui/ScreenManagerMain.h"
#include "ui/YesNoDialog.h"
#include "world/ThemeInfo.h"

namespace {

// Rounds to the nearest whole metre, halves away from zero: 12.4 gives 12 and 12.5 gives 13.
std::string Metres(float metres) { return UIDistance::Metres(std::lround(metres)); }

void PlaySelect() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Select);
}

/// An owned copy of a replay the replay manager holds: the manager hands out its replays only
/// for the length of a call, and the next run replaces them.
std::shared_ptr<SkaterReplay> CopyOf(SkaterReplay* replay) {
    // Copies by saving to memory and loading the bytes into a new object. A null replay, a failed
    // save or a failed load gives null, and the callers then queue nothing.
    if (replay == nullptr) return nullptr;
    const auto bytes = replay->SaveDataToMemory();
    if (!bytes) return nullptr;
    auto copy = std::make_shared<SkaterReplay>();
    if (!copy->LoadDataFromMemory(*bytes, false)) return nullptr;
    // Set by hand so that the copy keeps the mark: Setup hides the share button for a downloaded
    // replay.
    copy->WasDownloaded = replay->WasDownloaded;
    return copy;
}

/// The equipped board is a special board with the shield built in.
bool RidesShieldBoard() {
    if (!GameData::UsingSpecialBoard()) return false;
    SpecialBoardSet* boards = SpecialBoardSet::instance();
    const auto* board = boards != nullptr ? boards->GetData(GameData::GetSpecialBoard()) : nullptr;
    return board != nullptr && board->powerup == BoardSkin::SpecialBoardData::Powerup::shield;
}

} // namespace

GameOverScreen::GameOverScreen() {
    RegisterMessage("OpenPrizeWheel", &GameOverScreen::OpenPrizeWheel);
    RegisterMessage("ShowShareMenu", &GameOverScreen::ShowShareMenu);
}

void GameOverScreen::Awake() {
    engine::Transform* self = &transform();
    mainRoot = ScreenChildren::Object(self, "Main");
    newBestDistanceAnim = ScreenChildren::Object(self, "Main/Distance/Anim");
    // The dialog is a sibling, so it is searched from the parent; with no parent the reference
    // stays empty and OfferRematch shows the results instead.
    if (engine::Transform* parent = self->parent()) yesNoDialog = ScreenChildren::Object(parent, "YesNoDialog");
    shareReplayBtnObj = ScreenChildren::Object(self, "Main/Tabs/ShareReplay");
    gpgLeaderboardImgObj = ScreenChildren::Object(self, "Main/Leaderboard/BG/Leaderboards2");
    gpgSignInImgObj = ScreenChildren::Object(self, "Main/Leaderboard/BG/SignIn");
    headStartDialog = gameObject().GetComponentInChildren<HeadStartDialog>(true);
    missionUpdates = gameObject().GetComponentInChildren<MissionUpdatesScreen>(true);
    banners = gameObject().GetComponentInChildren<BannerSystem>(true);

    (void)ScreenChildren::OnClick(self, "Main/Tabs/Restart", [this] { Restart(); });
    (void)ScreenChildren::OnClick(self, "Main/Tabs/RaceGhost", [this] { RaceGhost(); });
    (void)ScreenChildren::OnClick(self, "Main/Tabs/Home", [this] { End(true, std::vector<int>{0, 1}); });
    (void)ScreenChildren::OnClick(self, "Main/Tabs/Me", [this] { End(true, std::vector<int>{1}); });
    (void)ScreenChildren::OnClick(self, "Main/WatchReplay", [this] { WatchReplay(); });
    (void)ScreenChildren::OnClick(self, "Main/Leaderboard", [this] { OnLeaderboardButton(); });
    (void)ScreenChildren::OnClick(self, "Main/Missions", [this] { OpenMissionScreen(); });
    WireSharing();
    if (GameManager::instance != nullptr && GameManager::instance->screens) {
        missionScreen = GameManager::instance->screens->Get<MissionScreen>();
        prizeWheelScreen = GameManager::instance->screens->Get<PrizeWheelScreen>();
    }
    if (yesNoDialog) {
        // The offer's answers close its popup with 1 (race again) or 0 (no thanks).
        engine::Transform* dialog = &yesNoDialog->transform();
        auto* popup = yesNoDialog->GetComponent<PopupDialog>();
        (void)ScreenChildren::OnClick(dialog, "Dialog/Options/Confirm", [popup] {
            if (popup) popup->DismissWithResult(1);
        });
        (void)ScreenChildren::OnClick(dialog, "Dialog/Options/Dismiss", [popup] {
            if (popup) popup->DismissWithResult(0);
        });
    }
}

void GameOverScreen::Enabled() {
    // Ending the recording puts the replay manager to idle, after which its queries answer
    // false: the flags are taken first. A return from a side screen therefore reads false.
    wasWatchingReplay = SkaterReplayManager::PlayingReplay;
    wasChallengingReplay = SkaterReplayManager::ChallengingReplay;
    SkaterReplayManager::NotifyOnGameEnd();
}

void GameOverScreen::OnDisable() {
    // The handler captures this screen and is removed while it is disabled. The badge is switched
    // off too, so it is not still showing when the screen comes back.
    if (signedInHandler_ >= 0) GameCenter_GPGSManager::SignedInEvent.Remove(signedInHandler_);
    signedInHandler_ = -1;
    ScreenChildren::SetActive(newBestDistanceAnim.get(), false);
}

void GameOverScreen::Update() {
    // Set before any other call, so the hand-off runs once even though the screen is enabled again
    // after a side trip.
    if (!bSetup) {
        bSetup = true;
        if (wasWatchingReplay) {
            Setup();
        } else {
            // The popups collect the events that ending the round raises, so they open first.
            if (missionUpdates) missionUpdates->Show([this] { Setup(); });
            BriskoCompass::ApplySessionStats();
            BriskoCompass::EndRound();
            if (!missionUpdates) Setup();
        }
        // Ends the frame here, so BACK and deep links are not read until a later one.
        return;
    }
    // BACK belongs to an open dialog: the rematch offer takes it as "no thanks", the head-start
    // offer answers it with its own decline, the share menu and its error dialog close.
    // (The rematch popup answers BACK itself; the frame it closed in keeps that BACK too.)
    const bool rematchOpen = (yesNoDialog && yesNoDialog->activeSelf()) || rematchClosedFrame_ == engine::Time::frameCount();
    const bool dialogOpen = rematchOpen || (headStartDialog && headStartDialog->gameObject().activeSelf()) ||
                            shareMenu.activeSelf() || (shareError_ && shareError_->activeSelf());
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK) && !dialogOpen) End(true);
    DeepLinks::DoDeepPendingDeeplinks();
}

void GameOverScreen::Setup() {
    engine::Transform* main = mainRoot ? &mainRoot->transform() : nullptr;
    if (wasWatchingReplay) {
        Analytics::GameReplay();
        if (SkaterReplay* replay = SkaterReplayManager::currentReplay())
            lastDistance = std::max(lastDistance, replay->distance);
        ScreenChildren::SetActive(ScreenChildren::Object(main, "Distance"), false);
        ScreenChildren::SetActive(ScreenChildren::Object(main, "Coins"), false);
    } else {
        ScreenChildren::SetText(main, "Coins/BG/Value", fmt::format("+{0}", GameData::coinsCollected));
        // Only a count of exactly 1 takes the singular text; 0 and 2 both take the plural.
        const int trickCoins = GameData::trickCoinsCollected;
        ScreenChildren::SetText(main, "Coins/Note",
                                Translation::Format(trickCoins == 1 ? "gameoverscreen.stuntcoin" : "gameoverscreen.stuntcoins",
                                                    {std::to_string(trickCoins)}));
        // Copied because the session counters are reset near the end of Setup, while the score may
        // be reported later, when the player signs in.
        lastDistance = GameData::travelledDistance;
        const auto& theme = ThemeInfo::current();
        Analytics::GameOver(lastDistance, wasChallengingReplay, theme ? theme->themeUIname : std::string());
        // Applied before the best distance is read below, so that the best can include this run.
        GameData::ApplySessionStats();
        ScreenChildren::SetText(main, "Distance/BG/Value", Metres(lastDistance));

        // This is the best from before the run, taken as 0 without a manager, which gives neither
        // note nor bonus. With 800 m before and a stored best of 950 m now, the note shows 950 and
        // 50 coins are added; an unchanged best adds none.
        const float startBest = GameManager::instance != nullptr ? GameManager::instance->startingBestDistance : 0.0f;
        const float best = GameData::GetTravelledDistanceMax();
        ScreenChildren::SetText(main, "Distance/Note",
                                startBest > 0 ? Translation::Format("gameoverscreen.best", {Metres(best)}) : std::string());
        // A first run ever sets the first best and earns no bonus.
        if (startBest > 0 && best > startBest) {
            // The counter shows the old balance until the coins the new-best badge flies land.
            if (CoinBlinger::instance) UICoins::WaitForBling(true);
            GameData::AddPresentCoins(BEST_DIST_REWARD);
            if (newBestDistanceAnim) {
                ScreenChildren::SetText(&newBestDistanceAnim->transform(), "Coin/Text", std::to_string(BEST_DIST_REWARD));
                newBestDistanceAnim->SetActive(true);
            }
        }
        // The comparison is strict: exactly 2000 does not set the flag. This comes before Save so
        // that the flag and the bonus coins go into the same save.
        if (lastDistance > 2000.0f) GameData::SetFlag(GameData::GameFlag::CompletedEasySections, true);
        (void)GameData::Save();
        GameData::ApplyAchievements();
    }
    BriskoCompass::SetNotificationsAllowed(BriskoCompass::NotificationType::Toast);
    const SkaterReplay* current = SkaterReplayManager::currentReplay();
    // Only a replay marked as downloaded hides the share button; with no replay at all it is
    // shown.
    ScreenChildren::SetActive(shareReplayBtnObj.get(), current == nullptr || !current->WasDownloaded);

    if (signedInHandler_ < 0)
        signedInHandler_ = GameCenter_GPGSManager::SignedInEvent.Add([this](bool signedIn) { OnUserSignedIn(signedIn); });
    const bool signedIn = GameCenter_GPGSManager::UserSignedIn();
    if (signedIn) ReportScore();
    ShowSignedIn(signedIn);
    // Must follow the coin labels, the copy into lastDistance and ApplySessionStats, which all
    // need the counters of this run.
    GameData::ResetSessionStats();

    // After a lost race the results are not switched on here: that happens when the offer is
    // declined or cannot be opened. A missing ghost also counts as lost and gets the default text.
    if (wasChallengingReplay && !didBeatGhost()) {
        const SkaterReplay* ghost = SkaterReplayManager::ghostReplay();
        OfferRematch(ghost == nullptr || ghost->UsingDefaultName()
                         ? Translation::Get("ghosts.yourghost.wins")
                         : Translation::Format("ghosts.player.wins", {ghost->name}));
    } else {
        ScreenChildren::SetActive(mainRoot.get(), true);
    }
}

void GameOverScreen::ReportScore() {
    // Sends thousandths of a metre, cut to a whole number: 1234.5 m is sent as 1234500.
    Leaderboards::ReportScore(LEADERBOARD_ID, static_cast<int64_t>(lastDistance * 1000.0f), true);
    userScoreReported = true;
}

void GameOverScreen::ShowSignedIn(bool signedIn) {
    ScreenChildren::SetActive(gpgLeaderboardImgObj.get(), signedIn);
    ScreenChildren::SetActive(gpgSignInImgObj.get(), !signedIn);
}

void GameOverScreen::OnUserSignedIn(bool signedIn) {
    // Covers a sign-in that arrives after Setup; if Setup has already reported, only the images
    // change.
    if (signedIn && !userScoreReported) ReportScore();
    ShowSignedIn(signedIn);
}

void GameOverScreen::OnLeaderboardButton() {
    PlaySelect();
    if (!GameCenter_GPGSManager::UserSignedIn() && GameCenter_GPGSManager::UserSignInComplete())
        GameCenter_GPGSManager::SignIn();
    Leaderboards::Show(LEADERBOARD_ID);
}

bool GameOverScreen::didBeatGhost() const {
    const SkaterReplay* current = SkaterReplayManager::currentReplay();
    const SkaterReplay* ghost = SkaterReplayManager::ghostReplay();
    // A tie loses, and so does a missing replay on either side: 950 against 900 wins, 900 against
    // 900 does not.
    return current != nullptr && ghost != nullptr && current->distance > ghost->distance;
}

void GameOverScreen::Restart() {
    // The results go first, so they are not up behind the head-start offer. When the offer opens,
    // End waits for its callback.
    ScreenChildren::SetActive(mainRoot.get(), false);
    if (RidesShieldBoard() || GameData::GetTotalKeyCount() <= 0 || !headStartDialog) {
        End(false);
        return;
    }
    headStartDialog->Show([this] { End(false); });
}

void GameOverScreen::RaceGhost() {
    SkaterReplayManager::NotifyOnGameEnd();
    // After a race against a ghost at 900, a run of 850 brings that ghost back, while a run of 950
    // becomes the next ghost itself.
    SkaterReplay* race = wasChallengingReplay && !didBeatGhost() ? SkaterReplayManager::ghostReplay()
                                                                  : SkaterReplayManager::currentReplay();
    // Queued before End, since without a fader End restarts at once. With no copy this is a plain
    // restart.
    if (auto copy = CopyOf(race)) SkaterReplayManager::ChallengeThisReplayNext(std::move(copy));
    End(false);
}

void GameOverScreen::WatchReplay() {
    SkaterReplayManager::NotifyOnGameEnd();
    if (auto copy = CopyOf(SkaterReplayManager::currentReplay())) SkaterReplayManager::ViewThisReplayNext(std::move(copy));
    End(false);
}

void GameOverScreen::End(bool toHome, std::optional<std::vector<int>> openHomePath) {
    // Every way out fades for 0.2 s; a second choice during the fade changes nothing.
    if (ending_) return;
    ending_ = true;
    if (banners) banners->SetActive(false);
    SkaterReplayManager::NotifyOnGameEnd();
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = false;
    GameManager::bSkipToGame = !toHome;
    // Holds its own values and not this screen, and looks the manager up when it runs, so it does
    // not matter whether the screen outlives the fade.
    auto leave = [toHome, path = std::move(openHomePath)] {
        GameManager* manager = GameManager::instance;
        if (manager == nullptr) return;
        if (toHome) {
            if (path) ScreenManagerMain::SetOpeningTree(*path);
            manager->ToHome();
        } else {
            manager->Restart(false, true);
        }
    };
    if (Fader::instance != nullptr)
        Fader::instance->FadeOut(0.2f, true, std::move(leave));
    else
        leave();
}

void GameOverScreen::OpenMissionScreen() {
    PlaySelect();
    if (!missionScreen) return;
    // Deactivated before the other screen opens. The callback holds a Ref and tests it, because
    // this screen may be gone by the time the player returns.
    gameObject().SetActive(false);
    missionScreen->Show([self = engine::Ref<GameOverScreen>(this)] {
        if (self) self->gameObject().SetActive(true);
    });
}

void GameOverScreen::OpenPrizeWheel() {
    PlaySelect();
    if (!prizeWheelScreen) return;
    gameObject().SetActive(false);
    prizeWheelScreen->Show(
        [self = engine::Ref<GameOverScreen>(this)] {
            if (self) self->gameObject().SetActive(true);
        },
        nullptr);
}

bool GameOverScreen::ShowReplayKitUI(engine::Transform*) {
    PlaySelect();
    return false;
}

void GameOverScreen::OfferRematch(const std::string& offer) {
    if (!yesNoDialog || !yesNoDialog->GetComponent<PopupDialog>()) {
        ScreenChildren::SetActive(mainRoot.get(), true);
        return;
    }
    const engine::Ref<GameOverScreen> self(this);
    YesNoDialog(yesNoDialog->transform())
        .Activate(
            offer, Translation::Get("common.restart"), Translation::Get("common.nothanks"),
            [self] {
                if (!self) return;
                // Recorded before the answer is handled. If the popup closes on BACK in frame 500,
                // Update still counts it as open in frame 500 and accepts BACK from 501 on; the
                // start value of -1 matches no frame.
                self->rematchClosedFrame_ = engine::Time::frameCount();
                self->RaceGhost();
            },
            [self] {
                if (!self) return;
                self->rematchClosedFrame_ = engine::Time::frameCount();
                self->DeclineRematch();
            });
}

void GameOverScreen::DeclineRematch() { ScreenChildren::SetActive(mainRoot.get(), true); }
