/*
 * Offers one head start at a time and stores the chosen one for the next run. Activation picks the
 * offer from a cycle shared by all dialogs, and the buttons pass their number to ResolveDialog.
 * Paying with a key goes straight to the transaction, while a video first has to report its
 * reward, which adds the key that is then spent. Each way out ends in Close, which hides the
 * dialog and then tells the caller.
 */
#include "screens/HeadStartDialog.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Fields.h"
#include "online/Translation.h"
#include "screens/ScreenChildren.h"
#include "services/Analytics.h"
#include "store/AdMediation.h"
#include "ui/Gamepad.h"
#include "world/SeededRandom.h"

void HeadStartDialog::HeadStartOption::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "ID", ID);
    engine::Field(v, "label", label);
    engine::Field(v, "icon", icon);
}

void HeadStartDialog::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "headStarts", headStarts);
    engine::Field(v, "keyTallyTxt", keyTallyTxt);
    engine::Field(v, "headStartTxt", headStartTxt);
    engine::Field(v, "headStartIcon", headStartIcon);
    engine::Field(v, "useKeyOffer", useKeyOffer);
}

void HeadStartDialog::Awake() {
    const int n = static_cast<int>(headStarts.size());
    // The cycle is static and outlives the dialog, so a later one with as many options carries on
    // where the last stopped. Another count rebuilds it, which keeps its entries valid for
    // headStarts.
    if (static_cast<int>(indices.size()) != n) {
        // The first dialog of the process starts the cycle in identity order.
        indices.resize(static_cast<std::size_t>(n));
        std::iota(indices.begin(), indices.end(), 0);
        headStartIndex = 0;
    }
    engine::Transform* self = &transform();
    (void)ScreenChildren::OnClick(self, "Dialog/Options/Dismiss", [this] { ResolveDialog(0); });
    (void)ScreenChildren::OnClick(self, "Dialog/Options/UseKey", [this] { ResolveDialog(1); });
    (void)ScreenChildren::OnClick(self, "Dialog/Options/WatchAd", [this] { ResolveDialog(2); });
}

void HeadStartDialog::Show(std::function<void()> onClose) {
    gameObject().SetActive(true);
    onClose_ = std::move(onClose);
}

void HeadStartDialog::OnEnable() {
    const int keys = GameData::GetTotalKeyCount();
    if (keyTallyTxt) keyTallyTxt->SetColor(keys <= 0 ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1));
    ScreenChildren::SetActive(useKeyOffer.get(), keys > 0);
    EnableInteraction(true);
    const int n = static_cast<int>(headStarts.size());
    if (n == 0) return;
    // Position 0 begins a new round, so the order is mixed only there and each option comes up
    // once per round. With three options the fourth showing reshuffles, and it may repeat the
    // third.
    if (headStartIndex == 0) ShuffleHeadStartIndices();
    headStart = headStarts[static_cast<std::size_t>(indices[static_cast<std::size_t>(headStartIndex)])];
    if (headStartTxt) headStartTxt->SetText(Translation::Get(headStart.label));
    if (headStartIcon) headStartIcon->sprite = headStart.icon;
    headStartIndex = (headStartIndex + 1) % n;
}

void HeadStartDialog::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) ResolveDialog(0);
}

void HeadStartDialog::ShuffleHeadStartIndices() { SeededRandom::Unseeded().Shuffle(std::span(indices)); }

void HeadStartDialog::ResolveDialog(int result) {
    switch (result) {
    case 2:
        // Blocks the buttons while the video runs; a rewarded result enables them again.
        EnableInteraction(false);
        GameManager::MuteGame();
        AdMediation::ShowRewardedVideo([this](const std::string& name, int amount) { OnAdShowResult(name, amount); },
                                       [] { GameManager::UnmuteGame(); }, "GetKey", "Key", 1);
        Analytics::HeadStartScreen(headStart.ID, "WatchAdForKey");
        break;
    case 1:
        HeadStartTransaction();
        Analytics::HeadStartScreen(headStart.ID, "SpendExistingKey");
        break;
    default:
        Close();
        break;
    }
}

// Without a reward, or with one of another name, the dialog closes and no key is spent.
void HeadStartDialog::OnAdShowResult(const std::string& rewardName, int rewardAmount) {
    if (rewardAmount <= 0 || rewardName != "Key") {
        Close();
        return;
    }
    // At most 100 keys count, so a reward of 250 adds 100. The transaction below takes one back: a
    // reward of 1 leaves the tally as it was.
    GameData::AddKeysByAd(std::min(100, rewardAmount));
    GameManager::DelayInterstitialAd();
    EnableInteraction(true);
    HeadStartTransaction();
}

// Needs at least one key. The key button is shown only when there is one, and the video path adds
// one first.
void HeadStartDialog::HeadStartTransaction() {
    GameData::SpendKeysOnProduct(1);
    // Stored before Close, because the close callback may already start the next run.
    engine::Prefs::SetString(PREF_HEAD_START, headStart.ID);
    GameManager::RefreshKeys();
    (void)GameData::Save();
    Close();
}

void HeadStartDialog::EnableInteraction(bool on) {
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = on;
}

void HeadStartDialog::Close() {
    // Emptied before it is called, so a second Close finds nothing to run and a callback that
    // shows the dialog again keeps its new handler.
    auto close = std::exchange(onClose_, {});
    gameObject().SetActive(false);
    if (close) close();
}
