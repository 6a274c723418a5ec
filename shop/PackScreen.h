#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "shop/BoardSkin.h"
#include "shop/PackItem.h"
#include "store/PurchasePacks.h"
#include "store/StoreManager.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class PackScreenItem;

/// The front end's PackScreen (child 5): one purchase pack's contents as typed tiles, its store
/// price on the buy button, the store purchase, and "already owned" when nothing is left to buy.
/// Open it with `PackScreen::LoadAndShow(pack)`.
class PackScreen : public engine::Serializable<PackScreen, UIScreen> {
public:
    /// The pack the next activation shows; consumed there.
    static inline PurchasePacks::PackPtr showMe;

    PurchasePacks::PackPtr currentPack;
    std::vector<PackItem> packContents;
    std::vector<engine::Ref<PackScreenItem>> packContentTabs;
    /// Millionths of the currency; -1 while the store has not priced the pack.
    std::int64_t packPrice = -1;
    bool isTransacting = false;
    engine::Ref<engine::GameObject> backButton;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::Text> packName;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> transactionStatus;
    engine::Ref<engine::Text> transactionStatusText;

    static void LoadAndShow(PurchasePacks::PackPtr pack);
    void Show(PurchasePacks::PackPtr pack);
    void CreatePackContentTabs(int maxItems);
    /// The ids grouped by type (costumes, special boards, trucks, decks, graphics, packs), each
    /// type in data-set order; unknown ids are left out.
    [[nodiscard]] std::vector<PackItem> CreatePackContentList(const std::vector<std::string>& IDs, bool render) const;
    [[nodiscard]] std::function<void()> GetPackContentItemClickHandler(const PackItem& item);
    [[nodiscard]] static BoardSkin::PartType PackTypeToBoardPart(PackItem::Type type);
    /// The most product ids of any currently valid pack.
    [[nodiscard]] static int largestPackSize();
    void UpdateState();
    void ToggleTransactionStatusText(bool active);
    void OnBuy();
    void OnTransactionUpdate(const std::string& productIdentifier, StoreManager::SKPaymentTransactionState state);
    void CloseScreen();

    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;

private:
    void EnableInteraction(bool on);
    void ShowStatus(const char* key);
    int transactionHandler_ = -1;
};
