#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "store/StoreManager.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
class UIImage;
} // namespace engine
class GameOverScreen;
class PopupDialog;

/// The strip of three offer banners on the game-over screen. Each game over it fills its slots
/// from three groups: one banner that earns keys or coins for a rewarded video, one that spends
/// (the prize wheel) or buys (no more ads), and promotions (share, race the ghost, watch the
/// replay, the maker's other games) for the rest. Each group remembers where it stopped, so
/// successive game overs rotate through its banners; the banners then slide in one by one.
///
/// Children: the three slots (its first three children), "Banners" (every banner while it is
/// not in a slot, each named by its ID, with "OnAppear/Text", optionally "OnAppear/Item/
/// RewardAmount", "OnConsume/Text" and "Picture") and "OfferDialog" (the strip's own question:
/// "Dialog/Picture", "Dialog/Title", "Dialog/Text", "Dialog/Options/Confirm", "Dialog/Options/
/// Dismiss", a `PopupDialog` on it). Main thread only.
class BannerSystem : public engine::Serializable<BannerSystem> {
public:
    static constexpr int NUM_BANNER_SLOTS = 3;
    /// Real seconds the remove-ads offer waits for the store's product data.
    static constexpr float REMOVE_ADS_TIMEOUT = 10.0f;
    /// At most this many keys or coins are granted for one video, whatever it reports.
    static constexpr int MAX_AD_REWARD = 100;
    /// The prize wheel's spin price, and the balance from which the banner counts down to it.
    static constexpr int PRIZE_WHEEL_PRICE = 150;
    static constexpr int PRIZE_WHEEL_TEASE = 50;
    static constexpr const char* REMOVE_ADS_PRODUCT = "skater.removeads";
    /// The settings text of the promoted games' store pages: {"Gostun": address, ...}.
    static constexpr const char* PROMO_PAGES_RESOURCE = "/Settings/GamePromos";

    /// A promoted product of the maker: the dialog's text, its store page, its analytics tag.
    struct GamePromoData {
        std::string name;
        std::string url;
        std::string analyticsTag;
        /// The product's name and picture for the dialog (the strip's own additions).
        std::string title;
        engine::Ref<engine::UIImage> picture;
    };

    /// One banner: its object under "Banners" (or in a slot), its faces and its tap.
    class Banner {
    public:
        Banner(std::string id, engine::Transform& object, std::function<void()> onClick,
               std::function<bool()> isEligible, int rewardAmount);

        std::string ID;
        engine::Ref<engine::Transform> root;
        engine::Ref<engine::Button> button;
        std::function<void()> onClick;
        std::function<bool()> IsEligible;
        /// The offer face ("OnAppear") and the result face ("OnConsume", optional).
        engine::Ref<engine::GameObject> onAppear;
        engine::Ref<engine::Text> onAppearTxt;
        engine::Ref<engine::GameObject> onConsume;
        engine::Ref<engine::Text> onConsumeTxt;

        /// Sits in a slot (its parent is not the banner root).
        [[nodiscard]] bool inUse() const;
        /// Shows the faces whose text is not empty; tappable only with an offer text.
        void SetFillState(const std::string& appear, const std::string& consume);
        /// The offer face (tappable) or the result face.
        void SetVisibleState(bool showOnAppear);
        /// In a slot: hidden and shown again, so its entry plays once more.
        void Flash();
        void SetActive(bool on);
        void OnClick();
    };
    using BannerPtr = std::shared_ptr<Banner>;

    /// An ordered group of banners and where its next evaluation starts.
    class BannerGroup {
    public:
        std::vector<BannerPtr> banners;
        int lastBannerIndex = 0;

        /// Takes the banners; the index starts again at 0 only when the count changed.
        void Setup(std::vector<BannerPtr> group);
        /// Adds eligible banners from the saved index on while `tally` is below the slot count,
        /// at most `requested` of them (-1: no limit), visiting each banner at most once.
        void Evaluate(int& tally, const std::function<void(Banner&)>& add, int requested);
        /// Reorders the banners at random (three or more).
        void Shuffle();
    };

    void VisitFields(engine::FieldVisitor& v);

    /// Scaled seconds between two banners sliding in.
    float bannerSequenceDelay = 0.15f;

    std::array<engine::Ref<engine::Transform>, NUM_BANNER_SLOTS> bannerSlots;
    /// Where the video's coins start their flight ("OnConsume/Image" under "EarnCoins").
    engine::Ref<engine::Transform> coinAdBlingRoot;
    engine::Ref<GameOverScreen> gameOverScreen;
    bool isTransacting = false;
    bool timeout = false;

    static inline engine::Ref<engine::Transform> bannerRoot;
    static inline std::map<std::string, BannerPtr> banners;
    /// Made once per process: their rotation indices carry over from one game over to the next.
    static BannerGroup earnBannerGroup;
    static BannerGroup spendBannerGroup;
    static BannerGroup promoBannerGroup;

    /// Shows or hides the whole strip.
    void SetActive(bool on);
    /// Fills the prize-wheel banner for the coin balance; true when it is eligible.
    bool EvaluatePrizeWheelBanner(bool forceFill);
    void ShowEarnAd(std::function<void(const std::string&, int)> onResult, const std::string& placement,
                    const std::string& rewardName, int rewardCount, const std::string& analyticsTag);
    [[nodiscard]] static bool IsAdAvaliable(const std::string& placement, int rewardAmount);
    [[nodiscard]] static int GetAdRewardAmount(const std::string& placement, int rewardAmount);
    void OnKeyAdShowResult(const std::string& rewardName, int amount);
    void OnCoinAdShowResult(const std::string& rewardName, int amount);
    void OnAdShowResult(Banner& banner, const std::function<void(int)>& grant, const std::string& rewardName,
                        int amount, const std::string& expectedRewardName, int expectedValue);
    void OnAdClosed();
    /// The remove-ads banner: asks the store for the price, then offers it.
    void BuyOutAds();
    void StartTransaction(const std::string& productId);
    void OnTransactionUpdate(const std::string& productId, StoreManager::SKPaymentTransactionState state);
    /// The promotion dialog: yes opens the product's store page.
    void CheckOutOtherGame(const GamePromoData& promo);
    /// Puts a banner into the first empty slot.
    void AddBanner(Banner& banner);
    /// Takes a banner out of its slot (the slot stays empty).
    void RemoveBanner(Banner& banner);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void CreateBanners();
    BannerPtr MakeBanner(const std::string& id, std::function<void()> onClick, std::function<bool()> isEligible,
                         int rewardAmount = -1);
    [[nodiscard]] bool EarnEligible(const std::string& placement) const;
    /// A promotion of another game; the cross-promotion record's own game shows its picture.
    void AddGamePromo(const std::string& id, const std::string& name, const std::string& tag);
    void EnableInteraction(bool on);
    void Ask(const std::string& title, const std::string& offer, const std::string& yes, const std::string& no,
             const engine::UIImage* picture, std::function<void()> onYes, std::function<void()> onNo);
    engine::Routine TimeOut();
    engine::Routine AnimateEntry();

    bool created_ = false;
    int transactionHandler_ = -1;
    engine::Ref<engine::GameObject> offerDialog_;
    engine::Ref<PopupDialog> offerPopup_;
};
