/*
 * Offers a player who is short of coins a way to get more, and carries out the choice. `Show`
 * stores the way back from the shop and raises the popup; the buttons and the back keys all end in
 * `DismissWithResult`, which hides it and then opens the shop, starts a video or does nothing.
 * During a video the front end is disabled and the game muted, and two separate callbacks undo
 * these.
 */
#include "shop/InsufficientFundsDialog.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "shop/ShopScreen.h"
#include "store/AdMediation.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

namespace {
constexpr const char* kPlacement = "EarnCoinsVideo";

void EnableFrontEnd(bool on) {
    ScreenManagerMain* root = ScreenManagerMain::instance;
    if (!root) return;
    auto* group = root->gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = root->gameObject().AddComponent<engine::CanvasGroup>();
    group->interactable = on;
}
}  // namespace

void InsufficientFundsDialog::Awake() {
    instance = this;
    engine::Transform* p = transform().Find("Popup");
    popup = p ? &p->gameObject() : nullptr;
    engine::Transform* ad = transform().Find("Popup/Dialog/Offers/Ad");
    coinAdButtonRoot = ad ? &ad->gameObject() : nullptr;
    auto bind = [this](const char* path, int result) {
        engine::Transform* t = transform().Find(path);
        if (auto* b = t ? t->gameObject().GetComponent<engine::Button>() : nullptr)
            b->onClick.AddListener([this, result] { DismissWithResult(result); });
    };
    bind("Popup/Dialog/Offers/Shop", 1);
    bind("Popup/Dialog/Offers/Ad", 2);
    bind("Popup/Dialog/Close", 0);
}

void InsufficientFundsDialog::OnDestroy() {
    // Clears the pointer only if it is still this dialog, so destroying an old one does not
    // unregister a newer one.
    if (instance == this) instance = nullptr;
}

void InsufficientFundsDialog::Update() {
    if (activeSelf() && (Gamepad::GetButtonDown(Gamepad::Button::BACK) || engine::Input::GetKeyDown(engine::KeyCode::Escape))) {
        // Recorded before the popup is hidden: `activeSelf` is false afterwards, and `TakesBack`
        // needs this number to keep claiming the key press for the rest of the frame.
        closedByBackFrame_ = engine::Time::frameCount();
        DismissWithResult(0);
    }
}

bool InsufficientFundsDialog::TakesBack() const {
    return activeSelf() || closedByBackFrame_ == engine::Time::frameCount();
}

bool InsufficientFundsDialog::activeSelf() const {
    const engine::GameObject* p = popup.get();
    return p && p->activeSelf();
}

void InsufficientFundsDialog::Show(std::function<void()> shopTransitionOverride) {
    // Decided afresh at each `Show`, since video availability and the reward amount can change
    // between two openings.
    if (auto* ad = coinAdButtonRoot.get())
        ad->SetActive(AdMediation::IsRewardedVideoAvailable() && AdMediation::GetRewardAmount(kPlacement, MAX_AD_COINS) > 0);
    pendingOverride_ = std::move(shopTransitionOverride);
    if (auto* p = popup.get()) p->SetActive(true);
}

void InsufficientFundsDialog::DismissWithResult(int result) {
    if (!activeSelf()) return;
    popup->SetActive(false);
    // Taken out on every result, so an unused way back cannot leak into a later opening. The
    // explicit null is needed because a moved-from `std::function` has an unspecified value.
    auto shopOverride = std::move(pendingOverride_);
    pendingOverride_ = nullptr;
    if (result == 1) {
        ShopScreen::fromShopTransitionOverride = std::move(shopOverride);
        if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Shop, -1);
    } else if (result == 2) {
        EnableFrontEnd(false);
        GameManager::MuteGame();
        // The dialog may be destroyed while the video plays. The callbacks hold this reference
        // instead of `this`, and if it has gone null they still enable the front end and unmute
        // the game.
        engine::Ref<InsufficientFundsDialog> self(this);
        AdMediation::ShowRewardedVideo(
            [self](const std::string& name, int32_t amount) {
                if (auto* d = self.get()) d->OnAdResult(name, amount);
                else EnableFrontEnd(true);
            },
            [self] {
                if (auto* d = self.get()) d->OnAdClosed();
                else GameManager::UnmuteGame();
            },
            std::string(kPlacement), "Coins", MAX_AD_COINS);
    }
}

void InsufficientFundsDialog::OnAdResult(const std::string& rewardName, int rewardAmount) {
    if (rewardAmount > 0 && rewardName == "Coins") {
        // Caps the payout: a reported 250 pays 100, a reported 40 pays 40.
        GameData::AddCoinsByAd(std::min(MAX_AD_COINS, rewardAmount));
        (void)GameData::Save();
        GameManager::DelayInterstitialAd();
        GameManager::RefreshCoins();
    }
    // Outside the condition, so a result that pays nothing also gives the front end back.
    EnableFrontEnd(true);
}

void InsufficientFundsDialog::OnAdClosed() { GameManager::UnmuteGame(); }
