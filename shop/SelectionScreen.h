#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "store/PurchasePacks.h"
#include "store/StoreManager.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class DragInputZone;
class ItemPreviewRack;

/// The base of the costume and board screens: several parts, each an ordered set of data-set
/// indices that the player steps through, a preview rack of the neighbouring items, a preview
/// doll, store prices, the coin purchase (3 s, then `Buy`) and the store purchase, and the
/// purchase status overlay. Subclasses say what the parts mean.
///
/// The parts' roots are the children of "Selection/Controls", one per part name, each with the
/// part's swipe zone: a swipe slides the part's row and moves on an item per increment, a tap
/// on the middle focuses the part, a tap on either end moves one item.
class SelectionScreen : public UIScreen {
public:
    static constexpr float COIN_PURCHASE_SECONDS = 3.0f;

    /// One part: its items in display order and the position shown.
    struct SelectionPart {
        std::vector<int> set;
        int index = 0;
        /// The part's swipe-zone object (the n-th child of "Selection/Controls").
        engine::Ref<engine::GameObject> root;
        /// The part's swipe zone (on `root`; null without one).
        engine::Ref<DragInputZone> input;
        /// Runs after the position changed through the part itself.
        std::function<void()> onIndexUpdate;

        /// The data-set index shown; -1 for an empty set.
        [[nodiscard]] int currentItem() const { return GetItem(index); }
        /// The position the rack slides to (fractional while swiping).
        [[nodiscard]] float progression() const;
        /// The element at `position`; -1 outside the set.
        [[nodiscard]] int GetItem(int position) const;
        /// Shows the first position holding `target` (position 0 when none does).
        void SelectItem(int target);
        /// Moves one step (clamped); false, changing nothing, at either end.
        bool TryCycle(int direction);
        void SetActive(bool on);
    };

    std::vector<SelectionPart> controls;
    engine::Ref<ItemPreviewRack> selectionRack;
    engine::Ref<engine::GameObject> previewObject;
    PurchasePacks::PackPtr currentPack;
    bool isTransacting = false;
    engine::Ref<engine::GameObject> transactionStatus;
    engine::Ref<engine::Text> transactionStatusText;
    engine::Ref<engine::Button> useBtn, prevBtn, nextBtn, randomizeBtn, coinBuy, cashBuy;
    engine::Ref<engine::Text> coinPrice, cashPrice;
    engine::Ref<engine::GameObject> packNoteObj;
    engine::Ref<engine::Text> packNoteLabel;
    int highlightLayer = 0;
    int shadowLayer = 0;
    /// One entry per product of `GetProducts`, in its order; none until the store names a price.
    std::optional<std::vector<std::optional<std::string>>> prices;

    // --- What the subclasses define ---------------------------------------------------------
    virtual void Randomize();
    virtual void OrderSets();
    [[nodiscard]] virtual bool IsAvaliable(int index, int part) const = 0;
    virtual void SetAvailable(int index, int part) = 0;
    [[nodiscard]] virtual int GetEquipped(int part) const = 0;
    virtual void SetEquipped(int index, int part) = 0;
    [[nodiscard]] virtual bool IsSelectionEquipped() const;
    [[nodiscard]] virtual bool IsSelectionAvaliable() const;
    /// Coins the shown selection costs.
    [[nodiscard]] virtual int GetSelectionCost() const = 0;
    /// The store product of the shown selection; empty for none.
    [[nodiscard]] virtual std::string SelectedProductsID() const = 0;
    virtual void FocusOn(int partIndex) = 0;
    /// After a completed purchase: unlock and equip every shown item, save, refresh.
    virtual void Buy();
    virtual void UpdateDoll() = 0;
    /// Hides the purchase status; subclasses refresh the rest after it.
    virtual void UpdateState();
    /// Product ids keyed like `prices`; none for no price request.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> GetProducts() const = 0;
    /// The whole front end's input and every part's swipe zone.
    virtual void EnableInteraction(bool on);
    /// Brings the player back to this selection from the shop.
    [[nodiscard]] virtual std::function<void()> GetShopReturnAction() const = 0;
    /// With `save`, equips what is shown and available; then leaves.
    virtual void Exit(bool save) = 0;

    // --- The base's operations ------------------------------------------------------------
    void Initialize(const std::vector<std::string>& partNames, const std::vector<std::vector<int>>& partSets);
    void UpdateSet(int part, std::vector<int> set);
    [[nodiscard]] int LengthOfSet(int part) const;
    /// Shows `item` in the part; without `smooth` the rack jumps there.
    void SelectItem(int part, int item, bool smooth);
    /// Reorders the sets and shows the equipped items; `init` makes the rack jump.
    void UpdateOrdering(bool init);
    void SetPartAsEquipped(int part);
    [[nodiscard]] bool IsEquipped(int part) const;
    [[nodiscard]] bool IsPartAvaliable(int part) const;
    [[nodiscard]] static PurchasePacks::PackPtr GetSelectionPack(const std::string& itemID);
    /// Opens the pack screen on `currentPack` (the pack note's button).
    void GoToCurrentPack();
    /// The coin purchase; callers check the balance first.
    void CoinsForProductTransaction();
    /// The store purchase of `SelectedProductsID`.
    void StartTransaction();
    void OnTransactionUpdate(const std::string& productIdentifier, StoreManager::SKPaymentTransactionState state);
    void ToggleTransactionStatusText(bool active);
    void RequestPricesFromStore();
    [[nodiscard]] bool HasPrice(int index) const;
    [[nodiscard]] const std::optional<std::string>* GetPrice(int index) const;
    /// With enough coins the coin purchase; otherwise the insufficient-funds dialog, which can
    /// bring the player back here.
    void BuyWithCoins();
    void BuyWithCash() { StartTransaction(); }

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Enabled() override;
    void OnDisable() override;
    /// Shows the status overlay with the translation of `key`.
    void ShowStatus(const std::string& key);
    /// Shows `GetSelectionCost` on the coin price, coloured by whether the player can afford it.
    void ShowCoinPrice();
    /// Shows the pack note when `SelectedProductsID` belongs to a pack (kept in `currentPack`).
    void ShowPackNote();
    /// Finds and wires what every selection screen has under `root`: the pack note, the coin and
    /// cash purchases with their prices, "Use", the purchase feedback and the preview layers.
    void BindPurchaseControls(engine::Transform& root);

private:
    int transactionHandler_ = -1;
};
