// The game-over screen's sharing: the share menu, the upload of the run and its link handed to
// the platform's share sheet.

#include "screens/GameOverScreen.h"

#include "core/SessionReport.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "replay/ReplayManager.h"
#include "replay/SkaterReplay.h"
#include "replay/SkaterReplayManager.h"
#include "screens/ReplayShareExchange.h"
#include "screens/ScreenChildren.h"
#include "screens/SocialScreen.h"
#include "services/Analytics.h"
#include "store/BannerSystem.h"
#include "ui/PopupDialog.h"
#include "ui/YesNoDialog.h"

namespace {

// False also when no replay is current, so only a replay marked as downloaded closes the link path
// below.
bool CurrentWasDownloaded() {
    const SkaterReplay* current = SkaterReplayManager::currentReplay();
    return current != nullptr && current->WasDownloaded;
}

// The popup's buttons close it with their numbers.
void AnswerWith(engine::Transform* root, const char* path, engine::Ref<PopupDialog> popup, int result) {
    (void)ScreenChildren::OnClick(root, path, [popup, result] {
        // The reference is tested at the click. With a menu that has no PopupDialog the button
        // simply does nothing.
        if (popup) popup->DismissWithResult(result);
    });
}

} // namespace

bool GameOverScreen::ShareMenu::activeSelf() const { return popup && popup->gameObject().activeSelf(); }

// Both options are set anew at each opening, because the current replay and the recording can
// change between two openings. The handler gets the number that AnswerWith gave the pressed
// button: 1 for the link, 2 for ReplayKit, 0 for cancel.
void GameOverScreen::ShareMenu::Show(std::function<void(int)> handler) {
    ScreenChildren::SetActive(share.get(), !CurrentWasDownloaded());
    ScreenChildren::SetActive(replayKit.get(), ReplayManager::hasRecording());
    if (popup) popup->Show(std::move(handler));
}

void GameOverScreen::WireSharing() {
    engine::Transform* self = &transform();
    if (engine::GameObject* menu = ScreenChildren::Object(self, "Main/ShareMenu")) {
        engine::Transform* root = &menu->transform();
        shareMenu.root = root;
        // Must be set before the AnswerWith calls below: each click handler keeps its own copy of
        // this reference, so a later assignment would not reach the buttons.
        shareMenu.popup = menu->GetComponent<PopupDialog>();
        shareMenu.share = ScreenChildren::Object(root, "Dialog/Options/ShareReplay");
        shareMenu.replayKit = ScreenChildren::Object(root, "Dialog/Options/ReplayKit");
        AnswerWith(root, "Dialog/Options/ShareReplay", shareMenu.popup, 1);
        AnswerWith(root, "Dialog/Options/ReplayKit", shareMenu.popup, 2);
        AnswerWith(root, "Dialog/Options/Cancel", shareMenu.popup, 0);
    }
    shareFeedbackObj = ScreenChildren::Object(self, "Main/ShareFeedback");
    shareFeedbackText = ScreenChildren::TextAt(self, "Main/ShareFeedback/Dialog/Text");
    if (engine::GameObject* dialog = ScreenChildren::Object(self, "Main/ShareError")) {
        engine::Transform* root = &dialog->transform();
        shareError_ = std::make_shared<YesNoDialog>(*root);
        // The same numbering as in the share menu: 1 accepts and 0 dismisses.
        AnswerWith(root, "Dialog/Options/Confirm", dialog->GetComponent<PopupDialog>(), 1);
        AnswerWith(root, "Dialog/Options/Dismiss", dialog->GetComponent<PopupDialog>(), 0);
    }
    (void)ScreenChildren::OnClick(self, "Main/Tabs/ShareReplay", [this] { ShowShareMenu(); });
}

// Hides the banner strip while the menu is open. Answers 0 and 2 bring it back in
// ResolveShareMenu, while answer 1 leaves that to the link path.
void GameOverScreen::ShowShareMenu() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_Select);
    if (banners) banners->SetActive(false);
    // The handler can run long after this call, so it holds a reference and tests it instead of
    // using a bare this.
    shareMenu.Show([self = engine::Ref<GameOverScreen>(this)](int result) {
        if (self) self->ResolveShareMenu(result);
    });
}

void GameOverScreen::ResolveShareMenu(int result) {
    if (result == 1) {
        // ShowBanners is not called here, because an upload started by this call goes on over
        // later frames and restores the strip itself.
        ShareReplayViaLink();
    } else if (result == 2) {
        (void)ShowReplayKitUI(shareMenu.root.get());
        ShowBanners();
    } else if (result == 0) {
        ShowBanners();
    }
}

// Takes one of three ways: a downloaded replay is not shared, a run that already has a link shares
// that link again, and any other run is uploaded by the ShareReplay routine.
void GameOverScreen::ShareReplayViaLink() {
    if (CurrentWasDownloaded()) {
        ShowBanners();
        return;
    }
    if (alreadyHasShareURL()) {
        SessionReport::Append("share", "upload", "reshare");
        // True marks a repeated share of a stored link; the first share after an upload passes
        // false.
        Analytics::SharedReplay(true);
        ShareStoredLink();
        ShowBanners();
        return;
    }
    // The strip stays hidden until the upload ends.
    if (shareExchange_ && !shareExchange_->done) return;
    // Reached only with no exchange yet or a finished one, so choosing the link again during an
    // upload does not start a second.
    StartRoutine(ShareReplay());
}

void GameOverScreen::ShowBanners() {
    if (banners) banners->SetActive(true);
}

// Does nothing until onShared has stored a link. Subject and body are stored together with the
// URL, so the three belong to the same upload.
void GameOverScreen::ShareStoredLink() {
    if (!replayShareURL) return;
    SocialScreen::GenerateAndShareLink(*replayShareURL, replayShareSubject, replayShareBody,
                                       shareReplayBtnObj ? &shareReplayBtnObj->transform() : nullptr, "");
}

// Runs as a coroutine: it saves the replay to memory, hands the bytes to an exchange that reports
// through callbacks, and resumes once a frame until the exchange is done.
engine::Routine GameOverScreen::ShareReplay() {
    EnableInteraction(false);
    SkaterReplayManager::NotifyOnGameEnd();
    SkaterReplay* current = SkaterReplayManager::currentReplay();
    // A missing replay and a failed save both give an empty optional, so one error branch handles
    // both.
    auto file = current != nullptr ? current->SaveDataToMemory() : std::nullopt;
    if (!file) {
        // Nothing to upload: the run's replay could not be written.
        SessionReport::Append("share", "dialogs", "onlinereplays.Unknown");
        ShowSharingErrorMsg(Translation::Get("onlinereplays.Unknown"), Translation::Get("popup.okay"), {});
    } else {
        auto exchange = std::make_shared<ReplayShareExchange>(std::move(*file));
        // The member lets ShareReplayViaLink see a running upload, while the local pointer keeps
        // the exchange alive for the wait loop below.
        shareExchange_ = exchange;
        engine::Ref<GameOverScreen> self(this);
        exchange->onProgress = [self](const std::string& key) {
            if (self) self->ShowSharingFeedback(Translation::Get(key));
        };
        exchange->onFailure = [self](const ReplayShareExchange::Failure& failure) {
            // Reported before the screen is tested, so the outcome is recorded even if the screen
            // has gone.
            SessionReport::Append("share", "dialogs", failure.message);
            if (!self) return;
            self->HideSharingFeedback();
            // The message is shown as it came, whereas the button text is a translation key.
            // Accepting leads to the store only when the failure asks for it.
            self->ShowSharingErrorMsg(failure.message, Translation::Get(failure.button),
                                      failure.opensStore ? std::function<void()>(SocialScreen::GoToStore) : nullptr);
        };
        exchange->onShared = [self](const ReplayShareExchange::Link& link) {
            SessionReport::Append("share", "upload", "shared");
            if (!self) return;
            // Stored before ShareStoredLink runs, since that method reads these members and
            // returns early without a URL.
            self->replayShareURL = link.url;
            self->replayShareSubject = link.subject;
            self->replayShareBody = link.body;
            Analytics::SharedReplay(false);
            self->ShareStoredLink();
        };
        // Started only after the callbacks are set, so that an early report finds its handler.
        exchange->Start();
        while (!exchange->done) co_await engine::NextFrame();
    }
    // Both branches end here, so a failed save also gives back the interaction and the banners.
    HideSharingFeedback();
    EnableInteraction(true);
    ShowBanners();
}

void GameOverScreen::ShowSharingFeedback(const std::string& text) {
    ScreenChildren::SetActive(shareFeedbackObj.get(), true);
    if (shareFeedbackText) shareFeedbackText->SetText(text);
}

void GameOverScreen::HideSharingFeedback() { ScreenChildren::SetActive(shareFeedbackObj.get(), false); }

void GameOverScreen::ShowSharingErrorMsg(const std::string& offer, const std::string& yes, std::function<void()> onYes) {
    if (shareError_) shareError_->Activate(offer, yes, "", std::move(onYes), {});
}
