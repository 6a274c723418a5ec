/*
 * Fills the slots of the game-over strip with banners and carries out what a tap on each one does,
 * from ads and purchases to replays and other games. The first OnEnable builds the banners, lets
 * three groups choose among them in turn, parents the chosen ones to free slots and reveals them
 * one after another. Ads and purchases switch off the screen's interaction first, and their
 * endings have to switch it on again. Their replies arrive later, so those callbacks hold a Ref
 * and test it before touching the strip.
 */
#include "store/BannerSystem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/routines/Wait.h"
#include "online/BriskoMessages.h"
#include "online/Translation.h"
#include "platform/Platform.h"
#include "presentation/AudioManager.h"
#include "replay/SkaterReplay.h"
#include "replay/SkaterReplayManager.h"
#include "screens/GameOverScreen.h"
#include "screens/ScreenChildren.h"
#include "services/Analytics.h"
#include "store/AdMediation.h"
#include "store/SkaterAdUnits.h"
#include "store/XPromo.h"
#include "ui/CoinBlinger.h"
#include "ui/PopupDialog.h"
#include "ui/UICoins.h"

namespace {

void PlaySound(SoundType sound) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(sound);
}

/// The store page of a promoted game from the settings; empty when the settings lack it.
std::string PromoPage(const std::string& name) {
    // Unreadable settings must not stop the strip from being built: what the read or the lookup
    // throws becomes an empty page, which CheckOutOtherGame does not open.
    try {
        const nlohmann::json pages = engine::Resources::ReadJson(
            engine::Resources::FileFor(Global::ResourceRoot() + BannerSystem::PROMO_PAGES_RESOURCE, ".json"));
        return pages.value(name, std::string());
    } catch (const std::exception&) {
        return {};
    }
}

/// The cross-promotion record when it promotes `name` (its analytics name), else none.
const XPromo* PromotionOf(const std::string& name) {
    if (!platform::Platform::Exists()) return nullptr;
    const XPromo& promo = XPromo::instance();
    return promo.xPromoAnalyticsStr.value_or("") == name ? &promo : nullptr;
}

} // namespace

void BannerSystem::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "bannerSequenceDelay", bannerSequenceDelay); }

void BannerSystem::Awake() {
    gameOverScreen = gameObject().GetComponentInParent<GameOverScreen>(true);
    // Subscribed for as long as the strip exists: a purchase under way ends only through it.
    transactionHandler_ = StoreManager::TransactionUpdateEvent.Add(
        [self = engine::Ref<BannerSystem>(this)](const std::string& product, StoreManager::SKPaymentTransactionState state) {
            if (self) self->OnTransactionUpdate(product, state);
        });
    engine::Transform* dialog = transform().Find("OfferDialog");
    offerDialog_ = dialog != nullptr ? &dialog->gameObject() : nullptr;
    offerPopup_ = dialog != nullptr ? dialog->gameObject().GetComponent<PopupDialog>() : nullptr;
    (void)ScreenChildren::OnClick(dialog, "Dialog/Options/Confirm", [this] {
        // Result 1 is yes and 0 is no; the callback in Ask reads them that way.
        if (offerPopup_) offerPopup_->DismissWithResult(1);
    });
    (void)ScreenChildren::OnClick(dialog, "Dialog/Options/Dismiss", [this] {
        if (offerPopup_) offerPopup_->DismissWithResult(0);
    });
}

void BannerSystem::OnDestroy() {
    if (transactionHandler_ >= 0) StoreManager::TransactionUpdateEvent.Remove(transactionHandler_);
    transactionHandler_ = -1;
}

void BannerSystem::OnEnable() {
    // Built once: later enables keep the banners and refresh just the prize wheel's text, since
    // the coin total may have changed meanwhile. The refresh needs the banner, so it follows the
    // build.
    if (!created_) {
        created_ = true;
        CreateBanners();
    }
    (void)EvaluatePrizeWheelBanner(true);
}

void BannerSystem::SetActive(bool on) { gameObject().SetActive(on); }

BannerSystem::BannerPtr BannerSystem::MakeBanner(const std::string& id, std::function<void()> onClick,
                                                 std::function<bool()> isEligible, int rewardAmount) {
    engine::Transform* root = bannerRoot ? bannerRoot->Find(id) : nullptr;
    // The layout decides which banners exist. One whose root is absent stays out of the map, and
    // callers must cope with null.
    if (root == nullptr) return nullptr;
    auto banner = std::make_shared<Banner>(id, *root, std::move(onClick), std::move(isEligible), rewardAmount);
    banners[id] = banner;
    return banner;
}

bool BannerSystem::EarnEligible(const std::string& placement) const {
    // The replay flags are read off the screen: ending the run has already idled the manager.
    const bool watched = gameOverScreen && gameOverScreen->wasWatchingReplay;
    // The 1 plays no part, as AdMediation::GetRewardAmount ignores it: the placement's own reward
    // has to be above 0.
    return !watched && IsAdAvaliable(placement, 1);
}

void BannerSystem::CreateBanners() {
    // The slots are the strip's first children in order. With fewer children the rest are null,
    // and AddBanner and AnimateEntry step over them.
    for (std::size_t i = 0; i < bannerSlots.size(); ++i)
        bannerSlots[i] = i < transform().childCount() ? transform().GetChild(i) : nullptr;
    bannerRoot = transform().Find("Banners");
    // The map is static, so entries of an earlier strip go before this one fills it.
    banners.clear();

    // The empty name and the 0 reach ShowRewardedVideo, which does not use them; OnAdShowResult
    // checks the reward against the SkaterAdUnits name instead.
    auto earnKeys = MakeBanner(
        "EarnKeys",
        [this] {
            ShowEarnAd([this](const std::string& name, int amount) { OnKeyAdShowResult(name, amount); },
                       SkaterAdUnits::KEYS_AD_PLACEMENT_NAME, "", 0, "KeyReward");
        },
        [this] { return EarnEligible(SkaterAdUnits::KEYS_AD_PLACEMENT_NAME); },
        GetAdRewardAmount(SkaterAdUnits::KEYS_AD_PLACEMENT_NAME, SkaterAdUnits::KEYS_AD_REWARD_COUNT));
    auto earnCoins = MakeBanner(
        "EarnCoins",
        [this] {
            ShowEarnAd([this](const std::string& name, int amount) { OnCoinAdShowResult(name, amount); },
                       SkaterAdUnits::COIN_AD_PLACEMENT_NAME, "", 0, "CoinReward");
        },
        [this] { return EarnEligible(SkaterAdUnits::COIN_AD_PLACEMENT_NAME); },
        GetAdRewardAmount(SkaterAdUnits::COIN_AD_PLACEMENT_NAME, SkaterAdUnits::COIN_AD_REWARD_COUNT));
    // The prize wheel and the share menu are the screen's side trips, asked for by name.
    auto prizeWheel = MakeBanner(
        "PrizeWheel",
        [this] {
            if (gameOverScreen) gameOverScreen->gameObject().SendMessage("OpenPrizeWheel");
        },
        [this] { return EvaluatePrizeWheelBanner(false); });
    // Takes over from the prize wheel: it is eligible while the coins are below PRIZE_WHEEL_TEASE,
    // where the wheel is not, and the player has not paid yet.
    auto removeAds = MakeBanner(
        "RemoveAds", [this] { BuyOutAds(); },
        [this] { return !GameData::HasPaidToRemoveAds() && !EvaluatePrizeWheelBanner(false); });
    auto share = MakeBanner(
        "ShareMenu",
        [this] {
            Analytics::GameOverBanner("ReplayKitBanner", true);
            if (gameOverScreen) gameOverScreen->gameObject().SendMessage("ShowShareMenu");
        },
        [] {
            const SkaterReplay* current = SkaterReplayManager::currentReplay();
            return current == nullptr || !current->WasDownloaded;
        });
    auto raceGhost = MakeBanner(
        "RaceGhost",
        [this] {
            Analytics::GameOverBanner("GhostBanner", true);
            if (gameOverScreen) gameOverScreen->RaceGhost();
        },
        nullptr);
    auto watchReplay = MakeBanner(
        "WatchReplay",
        [this] {
            Analytics::GameOverBanner("ReplayBanner", true);
            if (gameOverScreen) gameOverScreen->WatchReplay();
        },
        nullptr);
    AddGamePromo("GostunPromo", "Gostun", "PlayGostun");
    AddGamePromo("PellmoPromo", "Pellmo", "PlayPellmo");
    AddGamePromo("DravixPromo", "Dravix", "PlayDravix");

    if (earnCoins) coinAdBlingRoot = earnCoins->root->Find("OnConsume/Image");

    // MakeBanner gives null for a root the layout lacks; such gaps are dropped so that the groups
    // receive real banners.
    auto present = [](std::initializer_list<BannerPtr> list) {
        std::vector<BannerPtr> out;
        for (const BannerPtr& b : list)
            if (b) out.push_back(b);
        return out;
    };
    earnBannerGroup.Setup(present({earnKeys, earnCoins}));
    spendBannerGroup.Setup(present({prizeWheel, removeAds}));
    const auto promo = [](const char* id) {
        const auto found = banners.find(id);
        return found != banners.end() ? found->second : nullptr;
    };
    promoBannerGroup.Setup(
        present({share, raceGhost, watchReplay, promo("GostunPromo"), promo("PellmoPromo"), promo("DravixPromo")}));

    // One tally runs through all three groups, and AddBanner takes the first free slot, so this
    // order puts earn banners first, then spend, then promo. AnimateEntry reads the filled slots
    // and has to start last.
    int tally = 0;
    const auto add = [this](Banner& banner) { AddBanner(banner); };
    earnBannerGroup.Evaluate(tally, add, 1);
    spendBannerGroup.Evaluate(tally, add, 1);
    promoBannerGroup.Evaluate(tally, add, -1);
    StartRoutine(AnimateEntry());
}

void BannerSystem::AddGamePromo(const std::string& id, const std::string& name, const std::string& tag) {
    engine::Transform* root = bannerRoot ? bannerRoot->Find(id) : nullptr;
    GamePromoData promo{Translation::Format("common.tryourothergame", {name}), PromoPage(name), tag, name,
                        ScreenChildren::ImageAt(root, "Picture")};
    if (const XPromo* record = PromotionOf(name)) {
        // The cross-promotion of the moment speaks for its game: its page, name, message and
        // the picture it delivered.
        if (record->xPromotionURL && !record->xPromotionURL->empty()) promo.url = *record->xPromotionURL;
        if (record->xPromoGame && !record->xPromoGame->empty()) promo.title = *record->xPromoGame;
        // CheckOutOtherGame prints name as the dialog's text, which is why the message replaces
        // it. The banner's own label below still uses the game's name.
        if (record->xPromoCustomMessage) promo.name = *record->xPromoCustomMessage;
        if (record->xPromoSprite && promo.picture) promo.picture->sprite = record->xPromoSprite;
    }
    // The click comes after this call has returned, so the lambda keeps its own copy of promo.
    auto banner = MakeBanner(id, [this, promo] { CheckOutOtherGame(promo); }, nullptr);
    if (banner) banner->SetFillState(Translation::Format("gameoverscreen.get", {name}), "");
}

void BannerSystem::AddBanner(Banner& banner) {
    for (const auto& slot : bannerSlots) {
        // A child marks the slot as taken. With no free slot the loop ends without effect and the
        // banner stays where it was.
        if (!slot || slot->childCount() > 0) continue;
        banner.root->SetParent(slot.get(), false);
        banner.root->SetLocalPosition({0, 0, 0});
        banner.SetActive(true);
        return;
    }
}

void BannerSystem::RemoveBanner(Banner& banner) {
    banner.SetActive(false);
    if (bannerRoot) banner.root->SetParent(bannerRoot.get(), false);
}

engine::Routine BannerSystem::AnimateEntry() {
    std::array<BannerPtr, NUM_BANNER_SLOTS> shown;
    for (std::size_t i = 0; i < bannerSlots.size(); ++i) {
        const engine::Transform* slot = bannerSlots[i].get();
        if (slot == nullptr || slot->childCount() == 0) continue;
        // A banner's object carries its id as name, because MakeBanner found it by that id, so the
        // name leads from the slot to the map entry.
        const auto found = banners.find(slot->GetChild(0)->gameObject().name());
        if (found == banners.end()) continue;
        shown[i] = found->second;
        shown[i]->SetActive(false);
    }
    for (const BannerPtr& banner : shown) {
        // The wait comes before the null test, so an empty slot still costs its delay: with slots
        // 0 and 2 filled and 1 empty, the banners appear after one and three delays.
        co_await engine::WaitForSeconds(bannerSequenceDelay);
        if (!banner) continue;
        PlaySound(SoundType::UI_WooshIn);
        banner->SetActive(true);
    }
}

// Sets the wheel's text and tells whether it is eligible; the answer does not depend on the banner
// existing, as RemoveAds relies on it too. From PRIZE_WHEEL_PRICE up the wheel is on offer; from
// PRIZE_WHEEL_TEASE up to the price the text gives what is missing, 30 for a player 30 coins
// short; below that the answer is false unless forceFill asks for the text anyway.
bool BannerSystem::EvaluatePrizeWheelBanner(bool forceFill) {
    const int coins = GameData::GetTotalCoinCount();
    const auto found = banners.find("PrizeWheel");
    Banner* banner = found != banners.end() ? found->second.get() : nullptr;
    if (coins >= PRIZE_WHEEL_PRICE) {
        if (banner) banner->SetFillState(Translation::Get("gameoverscreen.winaprize"), "");
        return true;
    }
    if (coins < PRIZE_WHEEL_TEASE && !forceFill) return false;
    if (banner) banner->SetFillState("", Translation::Format("gameoverscreen.tillnextprize", {PRIZE_WHEEL_PRICE - coins}));
    return true;
}

bool BannerSystem::IsAdAvaliable(const std::string& placement, int rewardAmount) {
    return AdMediation::IsRewardedVideoAvailable() && GetAdRewardAmount(placement, rewardAmount) > 0;
}

int BannerSystem::GetAdRewardAmount(const std::string& placement, int rewardAmount) {
    return AdMediation::GetRewardAmount(placement, rewardAmount);
}

// Works on the CanvasGroup of the whole game-over screen, not just the strip, so a path that
// forgets the call with true leaves that screen locked.
void BannerSystem::EnableInteraction(bool on) {
    if (!gameOverScreen) return;
    if (auto* group = gameOverScreen->gameObject().GetComponent<engine::CanvasGroup>()) group->interactable = on;
}

// Lock and mute are undone by different callbacks: the closed one restores the sound, the result
// one the interaction. AdMediation sends NoReward with 0 when a video pays nothing or times out,
// so the result path runs then as well.
void BannerSystem::ShowEarnAd(std::function<void(const std::string&, int)> onResult, const std::string& placement,
                              const std::string& rewardName, int rewardCount, const std::string& analyticsTag) {
    EnableInteraction(false);
    GameManager::MuteGame();
    engine::Ref<BannerSystem> self(this);
    AdMediation::ShowRewardedVideo(
        [self, onResult = std::move(onResult)](const std::string& name, int amount) {
            // CreateBanners made onResult with a bare this, so it must not run once the strip is
            // gone.
            if (self) onResult(name, amount);
        },
        [self] {
            // The mute outlives the strip, so the sound has to come back even when the strip is
            // gone.
            if (self) self->OnAdClosed();
            else GameManager::UnmuteGame();
        },
        placement, rewardName, rewardCount);
    Analytics::GameOverBanner(analyticsTag, true);
}

// Interaction stays off here: the reward may still follow the close, and OnAdShowResult gives the
// screen back once the result is known.
void BannerSystem::OnAdClosed() { GameManager::UnmuteGame(); }

void BannerSystem::OnKeyAdShowResult(const std::string& rewardName, int amount) {
    const auto found = banners.find("EarnKeys");
    // Without the banner there is nowhere to show a result, but the screen must still be unlocked.
    if (found == banners.end()) return EnableInteraction(true);
    OnAdShowResult(
        *found->second,
        [](int granted) {
            GameData::AddKeysByAd(std::min(MAX_AD_REWARD, granted));
            (void)GameData::Save();
            GameManager::RefreshKeys();
        },
        rewardName, amount, SkaterAdUnits::KEYS_AD_REWARD_NAME, SkaterAdUnits::KEYS_AD_REWARD_COUNT);
}

void BannerSystem::OnCoinAdShowResult(const std::string& rewardName, int amount) {
    const auto found = banners.find("EarnCoins");
    if (found == banners.end()) return EnableInteraction(true);
    OnAdShowResult(
        *found->second,
        [this](int granted) {
            CoinBlinger* blinger = CoinBlinger::instance.get();
            // Without a coin fly nothing would land to release the counter's hold.
            if (blinger != nullptr) UICoins::WaitForBling(true);
            // The hold above has to be in place before the total changes, or the counter could
            // move ahead of the flying coins.
            GameData::AddCoinsByAd(std::min(MAX_AD_REWARD, granted));
            if (blinger != nullptr) {
                const glm::vec3 from = coinAdBlingRoot ? coinAdBlingRoot->position() : glm::vec3(0);
                blinger->SpawnBling(CoinBlinger::ConvertPosition({from.x, from.y}), granted);
            }
            (void)GameData::Save();
            // The added coins may have reached PRIZE_WHEEL_PRICE, so the wheel's text is worked
            // out again after the refresh.
            GameManager::RefreshCoins();
            (void)EvaluatePrizeWheelBanner(false);
        },
        rewardName, amount, SkaterAdUnits::COIN_AD_REWARD_NAME, SkaterAdUnits::COIN_AD_REWARD_COUNT);
}

void BannerSystem::OnAdShowResult(Banner& banner, const std::function<void(int)>& grant, const std::string& rewardName,
                                  int amount, const std::string& expectedRewardName, int) {
    // NoReward with 0 fails on the amount, and a placement that pays in something else fails on
    // the name.
    if (amount > 0 && rewardName == expectedRewardName) {
        grant(amount);
        GameManager::DelayInterstitialAd();
        // A key is not a coin: the keys banner says what it paid in its own words.
        const char* key = expectedRewardName == SkaterAdUnits::KEYS_AD_REWARD_NAME ? "gameoverscreen.adrewardkeys"
                                                                                   : "gameoverscreen.adreward";
        banner.SetFillState("", Translation::Format(key, {amount}));
    } else if (banner.IsEligible()) {
        // Nothing was granted but the banner is still eligible, so it stays for another try;
        // otherwise the branch below takes it away.
        banner.Flash();
    } else {
        RemoveBanner(banner);
    }
    EnableInteraction(true);
}

void BannerSystem::BuyOutAds() {
    PlaySound(SoundType::UI_Select);
    StartTransaction(REMOVE_ADS_PRODUCT);
}

void BannerSystem::StartTransaction(const std::string& productId) {
    // The products reply tests isTransacting and clears timeout. Both are set before the request
    // goes out, or a quick reply would be dropped, or its clearing overwritten by TimeOut.
    isTransacting = true;
    EnableInteraction(false);
    StartRoutine(TimeOut());
    const auto found = banners.find("RemoveAds");
    if (found != banners.end()) found->second->SetFillState("", Translation::Get("splash.loading"));
    engine::Ref<BannerSystem> self(this);
    StoreManager::GetStoreProducts({productId}, [self, productId](const StoreManager::Products& products) {
        BannerSystem* strip = self.get();
        const auto product = products.find(productId);
        // Late, or nothing to offer: the time-out ends the attempt.
        if (strip == nullptr || !strip->isTransacting || product == products.end()) return;
        // From here the player may take any time over the dialog; the limit covers the wait for
        // the product list alone.
        strip->timeout = false;
        strip->Ask(
            "", Translation::Get("common.buyoutads.offer"), product->second.price,
            Translation::Get("common.buyoutads.cancel"), nullptr,
            [self, productId] {
                Analytics::GameOverBanner("BuyOutAds", true);
                if (StoreManager::RequestProductPayment(productId) || !self) return;
                // The store could not start the purchase: say so rather than wait for it.
                self->OnTransactionUpdate(productId, StoreManager::SKPaymentTransactionState::Failed);
            },
            [self] {
                Analytics::GameOverBanner("BuyOutAds", false);
                if (!self) return;
                if (const auto banner = banners.find("RemoveAds"); banner != banners.end())
                    banner->second->SetVisibleState(true);
                // Declining leaves no transaction event to wait for, so the screen is unlocked
                // here.
                self->isTransacting = false;
                self->EnableInteraction(true);
            });
    });
}

engine::Routine BannerSystem::TimeOut() {
    timeout = true;
    co_await engine::WaitForSecondsRealtime(REMOVE_ADS_TIMEOUT);
    // The products reply has cleared the flag, and the attempt now ends through the dialog or
    // OnTransactionUpdate.
    if (!timeout) co_return;
    // This also shuts out a products reply that comes later: it finds the flag down and opens no
    // dialog.
    isTransacting = false;
    if (const auto banner = banners.find("RemoveAds"); banner != banners.end())
        banner->second->SetFillState("", Translation::Get("iap.transactionfailed"));
    EnableInteraction(true);
}

void BannerSystem::OnTransactionUpdate(const std::string& productId, StoreManager::SKPaymentTransactionState state) {
    using State = StoreManager::SKPaymentTransactionState;
    if (productId != REMOVE_ADS_PRODUCT) return;
    const auto found = banners.find("RemoveAds");
    Banner* banner = found != banners.end() ? found->second.get() : nullptr;
    if (state == State::Purchasing) {
        // Purchasing is a step on the way, so the text changes and the screen stays as it is.
        if (banner) banner->SetFillState("", Translation::Get("iap.purchasing"));
        return;
    }
    // Only the purchase this strip started gives the screen back.
    if (!isTransacting) return;
    isTransacting = false;
    EnableInteraction(true);
    if (banner == nullptr) return;
    // States other than these two unlock the screen and leave the text as it was.
    if (state == State::Failed) banner->SetFillState("", Translation::Get("iap.transactionfailed"));
    if (state == State::Purchased) banner->SetFillState("", Translation::Get("iap.purchasesuccessful"));
}

void BannerSystem::CheckOutOtherGame(const GamePromoData& promo) {
    Ask(promo.title, promo.name, Translation::Get("popup.okay"), Translation::Get("common.buyoutads.cancel"),
        promo.picture.get(),
        [promo] {
            Analytics::GameOverBanner(promo.analyticsTag, true);
            if (!promo.url.empty() && BriskoMessages::openUrl) BriskoMessages::openUrl(promo.url);
        },
        [tag = promo.analyticsTag] { Analytics::GameOverBanner(tag, false); });
}

void BannerSystem::Ask(const std::string& title, const std::string& offer, const std::string& yes, const std::string& no,
                       const engine::UIImage* picture, std::function<void()> onYes, std::function<void()> onNo) {
    if (!offerDialog_ || !offerPopup_) {
        // No dialog to ask with: the offer is declined, and the screen stays usable.
        if (onNo) onNo();
        return;
    }
    engine::Transform* dialog = &offerDialog_->transform();
    ScreenChildren::SetText(dialog, "Dialog/Title", title);
    ScreenChildren::SetText(dialog, "Dialog/Text", offer);
    ScreenChildren::SetText(dialog, "Dialog/Options/Confirm/Text", yes);
    ScreenChildren::SetText(dialog, "Dialog/Options/Dismiss/Text", no);
    // The dialog is shared by all offers. Its picture is set or hidden on each call, or the
    // purchase offer, which passes null, would show the last promo's.
    if (engine::UIImage* shown = ScreenChildren::ImageAt(dialog, "Dialog/Picture")) {
        shown->sprite = picture != nullptr ? picture->sprite : nullptr;
        if (picture != nullptr) shown->SetColor(picture->color());
        shown->gameObject().SetActive(picture != nullptr);
    }
    offerPopup_->Show([onYes = std::move(onYes), onNo = std::move(onNo)](int result) {
        if (result != 0) {
            if (onYes) onYes();
        } else if (onNo) {
            onNo();
        }
    });
}
