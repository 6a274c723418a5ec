#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "shop/ShopItemDataSet.h"
#include "store/StoreManager.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
}  // namespace engine

/// The front end's "Shop" screen (child 4 of the front-end root): store products for real money,
/// one row per shop item, priced by the store. A row without a store price, or a one-time
/// product already owned, is hidden (and stays hidden while the screen exists).
///
/// Open it with `ScreenManagerMain::instance->Open(ScreenManagerMain::Screen::Shop, -1)`.
class ShopScreen : public engine::Serializable<ShopScreen, UIScreen> {
public:
    /// One row of the list.
    struct ShopItemObject {
        engine::Ref<engine::GameObject> rowObject;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> description;
        engine::Ref<engine::Text> price;
        engine::Ref<engine::UIImage> icon;
    };

    /// What the next BACK runs instead of going to the front screen (once); set by the
    /// insufficient-funds dialog.
    static inline std::function<void()> fromShopTransitionOverride;

    std::vector<const ShopItemDataSet::ShopItemData*> shopItems;
    std::vector<ShopItemObject> shopItemObjects;
    /// The store's display price per row; none while the store has not given one.
    std::optional<std::vector<std::optional<std::string>>> prices;
    engine::Ref<engine::GameObject> shopListObj;
    engine::Ref<engine::GameObject> loadingObj;
    /// The product whose purchase this screen started; empty when idle.
    std::optional<std::string> transactionProduct;
    engine::Ref<engine::GameObject> transactionStatusObj;
    engine::Ref<engine::Text> transactionStatusText;

    void StartTransaction(const std::string& product);
    void OnTransactionUpdate(const std::string& productIdentifier, StoreManager::SKPaymentTransactionState state);
    /// Fills the rows from the prices and the owned entitlements.
    void UpdateState();
    void ToggleTransactionStatusText(bool active);
    /// Runs the one-shot override, or opens the front screen.
    void BackPressed();
    /// Whether the screen takes input (its canvas group).
    void EnableInteraction(bool on);

    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowStatus(const char* key);
    int transactionHandler_ = -1;
};
