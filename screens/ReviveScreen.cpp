/*
 * Decides whether a crashed run may be revived, shows one of two offers and carries out the
 * player's choice. Show picks the key offer or the video offer from the key balance, and the three
 * buttons lead to ResolveDialog. Paying a key goes straight to ReviveTransaction; a video gets
 * there through OnAdShowResult, once its reward has been added to the balance. Declining, or a
 * video without the expected reward, skips the revive. The countdown is only displayed here,
 * through SetCountdownTime.
 */
#include "screens/ReviveScreen.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "presentation/AudioManager.h"
#include "screens/ScreenChildren.h"
#include "services/Analytics.h"
#include "skater/Skater.h"
#include "store/AdMediation.h"

void ReviveScreen::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "countdownFill", countdownFill);
    engine::Field(v, "keyTallyTxt", keyTallyTxt);
    engine::Field(v, "keyPriceTxt", keyPriceTxt);
    engine::Field(v, "useKeyOffer", useKeyOffer);
    engine::Field(v, "watchAdOffer", watchAdOffer);
}

bool ReviveScreen::IsReviveEligible() {
    const GameManager* manager = GameManager::instance;
    if (manager == nullptr || manager->reviveCount >= GameManager::MAX_REVIVES) return false;
    if (Skater::Instance != nullptr && Skater::Instance->isOnStartSection) return false;
    const float distance = GameData::travelledDistance;
    // Either test is enough. With a best of 1000, a run of 800 passes because it is above 750;
    // with a best of 4000, a run of 2500 is below 3000 but passes as above 2000.
    if (!(distance > 0.75f * GameData::GetTravelledDistanceMax() || distance > 2000.0f)) return false;
    // Without a key or a video to earn one, the dialog would have nothing to offer.
    return AdMediation::IsRewardedVideoAvailable() || GameData::GetTotalKeyCount() >= 1;
}

void ReviveScreen::Awake() {
    engine::Transform* self = &transform();
    (void)ScreenChildren::OnClick(self, "Dialog/Options/Dismiss", [this] { ResolveDialog(0); });
    (void)ScreenChildren::OnClick(self, "Dialog/Options/UseKey", [this] { ResolveDialog(1); });
    (void)ScreenChildren::OnClick(self, "Dialog/Options/WatchAd", [this] { ResolveDialog(2); });
}

void ReviveScreen::SetCountdownTime(float seconds) {
    // With a length of 5 seconds, 2.5 gives 0.5, and -1 gives -0.2, which is raised to 0.
    fill_ = std::max(0.0f, seconds / GameManager::REVIVE_TIMER_LENGTH);
    if (countdownFill) countdownFill->fillAmount = fill_;
}

void ReviveScreen::Enabled() {
    Show();
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(SoundType::UI_WooshIn);
}

void ReviveScreen::Show() {
    // The run controller calls this to open the screen; the activation fills it (Enabled).
    if (!isShowing()) {
        // Activation runs Enabled, which calls Show again, this time with the screen showing. That
        // inner call has already filled the dialog, so the outer one returns; otherwise it goes on
        // and fills it here.
        gameObject().SetActive(true);
        if (isShowing()) return;
    }
    const int keys = GameData::GetTotalKeyCount();
    currentKeyPrice = 1;
    if (keyPriceTxt) keyPriceTxt->SetText(std::to_string(currentKeyPrice));
    if (keyTallyTxt) keyTallyTxt->SetColor(keys < currentKeyPrice ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1));
    // The two conditions are opposites, so exactly one offer is visible: 0 keys shows the video, 1
    // or more the key.
    ScreenChildren::SetActive(useKeyOffer.get(), keys > 0);
    ScreenChildren::SetActive(watchAdOffer.get(), keys <= 0);
    EnableInteraction(true);
}

void ReviveScreen::ResolveDialog(int result) {
    switch (result) {
    case 1:
        ReviveTransaction();
        Analytics::ReviveScreenOption("SpendExistingKey");
        break;
    case 2:
        // Blocks the dialog's buttons while the video is up, so no second choice can be made.
        EnableInteraction(false);
        // Muting also freezes the countdown while the video plays.
        GameManager::MuteGame();
        AdMediation::ShowRewardedVideo([this](const std::string& name, int amount) { OnAdShowResult(name, amount); },
                                       [this] { OnAdClosed(); }, "GetKey", "Key", 1);
        Analytics::ReviveScreenOption("WatchAdForKey");
        break;
    default:
        GameManager::SkipRevive();
        break;
    }
}

// Undoes the mute from ResolveDialog. It is separate from the reward callback, so the sound and
// the countdown do not depend on which reward came.
void ReviveScreen::OnAdClosed() { GameManager::UnmuteGame(); }

void ReviveScreen::OnAdShowResult(const std::string& rewardName, int rewardAmount) {
    if (rewardAmount <= 0 || rewardName != "Key") {
        GameManager::SkipRevive();
        return;
    }
    // The video's key is granted and spent at once.
    GameData::AddKeysByAd(std::min(100, rewardAmount));
    // Must follow the grant: a player with 0 keys has to own the new one before the transaction
    // charges for it.
    ReviveTransaction();
    GameManager::DelayInterstitialAd();
    EnableInteraction(true);
}

// Charges `currentKeyPrice` as Show last set it. Saving comes last, so that the stored data
// includes the spent key.
void ReviveScreen::ReviveTransaction() {
    if (GameManager::instance != nullptr) GameManager::instance->Revive();
    GameData::SpendKeysOnRevive(currentKeyPrice);
    GameManager::RefreshKeys();
    (void)GameData::Save();
}

void ReviveScreen::EnableInteraction(bool on) {
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = on;
}
