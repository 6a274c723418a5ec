/*
 * Lists the money products with the store's prices and carries one purchase at a time from tap to
 * result. Awake builds shopItems, prices and shopItemObjects as parallel lists, so one index means
 * the same product in all three. Enabled asks the store for prices, and its answer fills them in
 * and lets UpdateState draw the rows. A Buy tap locks input and records the product, and the
 * store's events then reach OnTransactionUpdate, which unlocks the screen once the purchase has
 * ended.
 */
#include "shop/ShopScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "online/DeepLinks.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

namespace {
// A missing path or component gives null, so callers wire up just what the layout contains.
template <class T>
T* At(engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

/// A one-time product the player already owns is not offered again.
bool AlreadyOwned(const std::string& id) {
    return (id == GameData::UNLOCK_ADS_PRODUCT_ID && GameData::HasPaidToRemoveAds()) ||
           (id == GameData::COIN_DOUBLER_PRODUCT_ID && GameData::HasCoinDoubler()) ||
           (id == GameData::KEY_DOUBLER_PRODUCT_ID && GameData::HasKeyDoubler());
}
}  // namespace

void ShopScreen::Awake() {
    engine::Transform& xf = transform();
    if (auto* back = At<engine::Button>(xf, "Back")) back->onClick.AddListener([this] { BackPressed(); });
    engine::Transform* items = xf.Find("ItemPanel/Items");
    engine::Transform* content = items ? items->Find("ScrollView/Viewport/Content") : nullptr;
    engine::Transform* loading = items ? items->Find("ScrollView/Loading") : nullptr;
    shopListObj = content ? &content->gameObject() : nullptr;
    loadingObj = loading ? &loading->gameObject() : nullptr;
    if (engine::Transform* status = xf.Find("TransactionStatus")) {
        transactionStatusObj = &status->gameObject();
        transactionStatusText = At<engine::Text>(*status, "Text");
    }

    // These are raw pointers into the cached set, so that set must stay loaded and its vector
    // unchanged for as long as the screen uses them.
    shopItems.clear();
    if (ShopItemDataSet* set = ShopItemDataSet::instance())
        for (const auto& item : set->data) shopItems.push_back(&item);
    prices = std::vector<std::optional<std::string>>(shopItems.size());
    shopItemObjects.clear();
    // Without a template row there is nothing to copy; shopItemObjects stays empty and UpdateState
    // then has no rows to walk.
    if (!content || content->childCount() == 0) return;
    engine::GameObject& rowTemplate = content->GetChild(0)->gameObject();
    for (std::size_t i = 0; i < shopItems.size(); ++i) {
        // The template serves as the first row itself, so five items need four copies.
        engine::GameObject* row = i == 0 ? &rowTemplate : engine::Instantiate(rowTemplate, content, false);
        engine::Transform& r = row->transform();
        shopItemObjects.push_back({row, At<engine::Text>(r, "Text/Name"), At<engine::Text>(r, "Text/Description"),
                                   At<engine::Text>(r, "Buy/BG/Text"), At<engine::UIImage>(r, "Icon")});
        if (auto* buy = At<engine::Button>(r, "Buy")) {
            // The listener keeps its own copy of the id, as it runs long after this loop has
            // ended.
            const std::string id = shopItems[i]->id;
            buy->onClick.AddListener([this, id] { StartTransaction(id); });
        }
    }
}

void ShopScreen::Enabled() {
    // A handler id of zero or more means already subscribed; the check keeps one event from being
    // handled twice.
    if (transactionHandler_ < 0)
        transactionHandler_ = StoreManager::TransactionUpdateEvent.Add(
            [this](const std::string& id, StoreManager::SKPaymentTransactionState s) { OnTransactionUpdate(id, s); });
    // The list stays hidden behind the loading object until the store's answer arrives, so rows
    // without prices are not seen.
    if (auto* l = loadingObj.get()) l->SetActive(true);
    if (auto* list = shopListObj.get()) list->SetActive(false);
    prices = std::vector<std::optional<std::string>>(shopItems.size());
    std::vector<std::string> ids;
    for (const auto* item : shopItems) ids.push_back(item->id);
    // The answer may come after the screen is gone. The callback therefore holds a Ref, which then
    // reads as null, and not a bare this.
    engine::Ref<ShopScreen> self(this);
    StoreManager::GetStoreProducts(ids, [self](const StoreManager::Products& products) {
        ShopScreen* screen = self.get();
        if (!screen || !screen->prices) return;
        // A product the store does not mention keeps an empty price, and UpdateState hides its
        // row.
        for (std::size_t i = 0; i < screen->shopItems.size(); ++i)
            if (const auto it = products.find(screen->shopItems[i]->id); it != products.end())
                (*screen->prices)[i] = it->second.price;
        if (auto* l = screen->loadingObj.get()) l->SetActive(false);
        if (auto* list = screen->shopListObj.get()) list->SetActive(true);
        screen->UpdateState();
    });
}

void ShopScreen::OnDisable() {
    if (transactionHandler_ >= 0) StoreManager::TransactionUpdateEvent.Remove(transactionHandler_);
    // Back to -1 so that the next Enabled subscribes again.
    transactionHandler_ = -1;
    ToggleTransactionStatusText(false);
}

void ShopScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) BackPressed();
    DeepLinks::DoDeepPendingDeeplinks();
}

void ShopScreen::StartTransaction(const std::string& product) {
    // Recorded before the request, because OnTransactionUpdate drops updates for a product that
    // does not match it, even one raised during the request itself.
    transactionProduct = product;
    EnableInteraction(false);
    (void)StoreManager::RequestProductPayment(product);
}

void ShopScreen::OnTransactionUpdate(const std::string& productIdentifier, StoreManager::SKPaymentTransactionState state) {
    using State = StoreManager::SKPaymentTransactionState;
    // The store event is shared with other listeners, so updates that do not belong to this
    // screen's purchase are ignored here.
    if (!transactionProduct || *transactionProduct != productIdentifier) return;
    if (state == State::Purchasing) {
        ShowStatus("iap.purchasing");
        return;
    }
    // Any state other than Purchasing ends the purchase: the product is cleared and input comes
    // back before the outcome is shown.
    transactionProduct.reset();
    EnableInteraction(true);
    UpdateState();
    if (state == State::Failed) {
        ShowStatus("iap.transactionfailed");
    } else if (state == State::Purchased) {
        ShowStatus("iap.purchasesuccessful");
        UpdateState();
        GameManager::RefreshCoins();
        GameManager::RefreshKeys();
    }
}

void ShopScreen::UpdateState() {
    if (!prices) return;
    // Stops at the shorter list, since Awake can leave items without rows.
    for (std::size_t i = 0; i < shopItems.size() && i < shopItemObjects.size(); ++i) {
        const ShopItemDataSet::ShopItemData* item = shopItems[i];
        // Clearing the local pointer sends an owned one-time product down the same hiding path as
        // a missing price. Consumables skip the ownership check, as they can be bought again.
        if (!item->consumable && AlreadyOwned(item->id)) item = nullptr;
        const std::optional<std::string>& price = (*prices)[i];
        ShopItemObject& row = shopItemObjects[i];
        if (!item || !price) {
            if (auto* o = row.rowObject.get()) o->SetActive(false);
            continue;
        }
        if (auto* t = row.name.get()) t->SetText(item->GetTitle());
        if (auto* t = row.description.get()) t->SetText(item->GetDescription());
        if (auto* t = row.price.get()) t->SetText(*price);
        if (auto* image = row.icon.get()) image->sprite = item->icon;
    }
}

void ShopScreen::ToggleTransactionStatusText(bool active) {
    if (auto* o = transactionStatusObj.get()) o->SetActive(active);
}

void ShopScreen::ShowStatus(const char* key) {
    ToggleTransactionStatusText(true);
    if (auto* t = transactionStatusText.get()) t->SetText(Translation::Get(std::string(key)));
}

void ShopScreen::BackPressed() {
    if (AudioManager* audio = AudioManager::instance) audio->PlaySoundEffect(SoundType::UI_Button_Back);
    if (fromShopTransitionOverride) {
        // The override is moved out and cleared before it runs, so an action that sets a new
        // override does not have it wiped afterwards. The explicit null is needed because a
        // moved-from std::function has no guaranteed state.
        auto action = std::move(fromShopTransitionOverride);
        fromShopTransitionOverride = nullptr;
        action();
        return;
    }
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Home, 1);
}

void ShopScreen::EnableInteraction(bool on) {
    // The canvas group is added on first use when the object has none.
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
    group->interactable = on;
}
