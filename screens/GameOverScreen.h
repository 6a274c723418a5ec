#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine
class BannerSystem;
class HeadStartDialog;
class PopupDialog;
class ReplayShareExchange;
class YesNoDialog;
class MissionScreen;
class MissionUpdatesScreen;
class PrizeWheelScreen;

/// The results after every run. On its first frame it hands the run to the missions engine
/// (mission popups first), then shows coins, stunt coins, distance, the best distance and the
/// new-best bonus, banks the run into the profile, saves it and reports the distance to the
/// leaderboard; the player leaves by a restart (perhaps with a head start), a ghost race, a
/// replay, or home. After watching a replay nothing is banked.
class GameOverScreen : public engine::Serializable<GameOverScreen, UIScreen> {
public:
    /// Coins granted for a new best distance.
    static constexpr int BEST_DIST_REWARD = 50;
    /// The configuration key of the distance leaderboard.
    static constexpr const char* LEADERBOARD_ID = "zorbileaderboard";

    /// Answers the banner strip's side trips: "OpenPrizeWheel" and "ShowShareMenu".
    GameOverScreen();
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::GameObject> mainRoot;
    engine::Ref<engine::GameObject> newBestDistanceAnim;
    engine::Ref<engine::GameObject> gpgLeaderboardImgObj;
    engine::Ref<engine::GameObject> gpgSignInImgObj;
    engine::Ref<engine::GameObject> shareReplayBtnObj;
    /// The sibling "YesNoDialog": the rematch offer after a lost ghost race.
    engine::Ref<engine::GameObject> yesNoDialog;
    engine::Ref<HeadStartDialog> headStartDialog;
    engine::Ref<MissionUpdatesScreen> missionUpdates;
    /// The offer strip under the results; hidden while the share menu is open and when leaving.
    engine::Ref<BannerSystem> banners;
    /// The level's missions screen.
    engine::Ref<MissionScreen> missionScreen;
    /// The level's prize wheel screen.
    engine::Ref<PrizeWheelScreen> prizeWheelScreen;

    /// Metres shown and reported for this game over.
    float lastDistance = 0;
    bool userScoreReported = false;
    /// The first-frame hand-off has run.
    bool bSetup = false;
    /// The run that just ended was a replay playback / a ghost race (captured at activation).
    bool wasWatchingReplay = false;
    bool wasChallengingReplay = false;

    /// Fills the results and banks the run; once per game over (the missions popups' callback).
    void Setup();
    /// Leaves the level after a 0.2 s fade: home, opening `openHomePath` in the front end (none:
    /// its default), or by a restart with a fresh street seed (an interstitial may show first).
    void End(bool toHome, std::optional<std::vector<int>> openHomePath = std::nullopt);
    /// The restart button: straight on with a shield special board or without keys, else the
    /// head-start offer first.
    void Restart();
    /// Races the ghost again after a lost race, else the run just recorded.
    void RaceGhost();
    void WatchReplay();
    /// The sign-in event: reports the distance once, and shows the matching leaderboard image.
    void OnUserSignedIn(bool signedIn);
    /// The leaderboard button: signs in when needed, then opens the leaderboard.
    void OnLeaderboardButton();
    /// Leaves the results for the missions screen and comes back when it exits (the return runs
    /// `Enabled` again, not `Setup`).
    void OpenMissionScreen();
    /// Leaves the results for the prize wheel and comes back when it exits (also after a prize
    /// was equipped); the prize-wheel banner calls it.
    void OpenPrizeWheel();
    /// The run just recorded went strictly further than the ghost raced.
    [[nodiscard]] bool didBeatGhost() const;
    /// The platform's screen-recording share sheet; there is no screen recording on this
    /// platform, so false.
    bool ShowReplayKitUI(engine::Transform* anchor);
    /// The lost-race dialog (the level's "YesNoDialog", a popup): restart races the ghost
    /// again, no thanks (also Escape and BACK) shows the results.
    void OfferRematch(const std::string& offer);

    // --- Sharing the run by link (GameOverScreenShare.cpp) --------------------------------
    /// The menu over "Main/ShareMenu": its popup answers 0 (dismissed), 1 (a link) or 2 (the
    /// screen recording).
    struct ShareMenu {
        engine::Ref<engine::Transform> root;
        engine::Ref<PopupDialog> popup;
        engine::Ref<engine::GameObject> share;
        engine::Ref<engine::GameObject> replayKit;
        [[nodiscard]] bool activeSelf() const;
        /// The link option unless the run was downloaded, the recording option only when there
        /// is a recording; then the menu opens and `handler` gets its answer.
        void Show(std::function<void(int)> handler);
    };
    ShareMenu shareMenu;
    engine::Ref<engine::GameObject> shareFeedbackObj;
    engine::Ref<engine::Text> shareFeedbackText;
    /// The link of this run once shared, with the share sheet's subject and message.
    std::optional<std::string> replayShareURL;
    std::string replayShareSubject, replayShareBody;
    [[nodiscard]] bool alreadyHasShareURL() const { return replayShareURL.has_value(); }

    /// The share button.
    void ShowShareMenu();
    void ResolveShareMenu(int result);
    /// Brings the offer strip back after the share menu or an upload.
    void ShowBanners();
    /// The stored link again, or an upload.
    void ShareReplayViaLink();
    void ShareStoredLink();
    /// The upload exchange, then the overlay hidden and interaction back on.
    engine::Routine ShareReplay();
    void ShowSharingFeedback(const std::string& text);
    void HideSharingFeedback();
    /// The share error dialog with one button.
    void ShowSharingErrorMsg(const std::string& offer, const std::string& yes, std::function<void()> onYes);

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;

private:
    void ReportScore();
    void ShowSignedIn(bool signedIn);
    /// "No thanks" (its button, Escape or BACK): the results show.
    void DeclineRematch();

    /// Finds the share menu, overlay and error dialog and hooks the share button.
    void WireSharing();

    int signedInHandler_ = -1;
    /// The frame the rematch popup last closed in (its BACK is not also the results' BACK).
    int rematchClosedFrame_ = -1;
    bool ending_ = false;
    std::shared_ptr<YesNoDialog> shareError_;
    std::shared_ptr<ReplayShareExchange> shareExchange_;
};
