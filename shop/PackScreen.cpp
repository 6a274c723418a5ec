/*
 * Turns a purchase pack into a row of tiles, asks the store for prices and runs the purchase. A
 * caller parks the pack in showMe and opens the screen; Enabled takes it from there and hands it
 * to Show, which fills tiles and sends the price request. Both the store's answer and transaction
 * events come back through UpdateState, which derives the buttons and status text from
 * packContents, packPrice and isTransacting. Tiles are built once and reused for later packs,
 * including a pack opened from a tile of another pack.
 */
#include "shop/PackScreen.h"

#include <algorithm>

#include "core/Ticks.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "shop/BoardScreen.h"
#include "shop/CostumeDataSet.h"
#include "shop/CostumeScreen.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/PackScreenItem.h"
#include "shop/ScreenLookup.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

using namespace shopui;

namespace {
// Reads the ids from the set's singleton. Without an instance the list is empty, so that category
// adds nothing to a pack instead of stopping the screen.
template <class Set>
std::vector<std::string> ActiveIds() {
    Set* set = Set::instance();
    return set ? set->GetIDs(true) : std::vector<std::string>{};
}

void Sound(SoundType type) {
    if (AudioManager* audio = AudioManager::instance) audio->PlaySoundEffect(type);
}
}  // namespace

// showMe is filled before Open because Enabled reads it on activation. Without a screen manager
// the pack stays parked until the screen is next enabled.
void PackScreen::LoadAndShow(PurchasePacks::PackPtr pack) {
    showMe = std::move(pack);
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::PackScreen, -1);
}

void PackScreen::Awake() {
    engine::Transform& xf = transform();
    backButton = ObjectAt(xf, "Back");
    if (auto* b = Under<engine::Button>(xf, "Back")) b->onClick.AddListener([this] { CloseScreen(); });
    buyButton = ObjectAt(xf, "Buy");
    if (auto* b = Under<engine::Button>(xf, "Buy")) b->onClick.AddListener([this] { OnBuy(); });
    priceText = Under<engine::Text>(xf, "Buy/BG/Text");
    packName = Under<engine::Text>(xf, "Header/Text");
    transactionStatus = ObjectAt(xf, "TransactionStatus");
    if (engine::GameObject* status = transactionStatus.get()) {
        // GetChild(0) needs a child, so a status object without one leaves transactionStatusText
        // unset; the later users of that reference check for null.
        if (status->transform().childCount() > 0)
            transactionStatusText = status->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
        status->SetActive(false);
    }
}

// The handler id doubles as the subscription flag: -1 means not subscribed, so a repeated call
// does not add a second handler.
void PackScreen::Enabled() {
    if (transactionHandler_ < 0)
        transactionHandler_ = StoreManager::TransactionUpdateEvent.Add(
            [this](const std::string& id, StoreManager::SKPaymentTransactionState s) { OnTransactionUpdate(id, s); });
    if (showMe) {
        auto pack = std::move(showMe);
        // Cleared before Show so that a later activation without a new request does not bring this
        // pack up again.
        showMe = nullptr;
        Show(std::move(pack));
    }
}

// The handler captures a raw this, so it has to be removed while the screen is disabled. Putting
// packPrice back to -1 keeps the buy button hidden on the next visit until a price arrives.
void PackScreen::OnDisable() {
    if (transactionHandler_ >= 0) StoreManager::TransactionUpdateEvent.Remove(transactionHandler_);
    transactionHandler_ = -1;
    packPrice = -1;
}

void PackScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) CloseScreen();
}

void PackScreen::CloseScreen() {
    Sound(SoundType::UI_Button_Back);
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Home, 1);
}

// Counts the raw product ids, including ids that no data set knows, so the result can exceed the
// number of items displayed. With no valid packs it is 0.
int PackScreen::largestPackSize() {
    std::size_t largest = 0;
    for (const auto& pack : PurchasePacks::GetAllValidPacks()) largest = std::max(largest, pack->productIDs.size());
    return static_cast<int>(largest);
}

// The tile already in the scene serves as both first tab and template, so the loop starts at 1:
// maxItems 5 makes four copies, while 0 or 1 makes none. If there is no tile the list stays empty
// and the next Show tries again.
void PackScreen::CreatePackContentTabs(int maxItems) {
    PackScreenItem* tile = gameObject().GetComponentInChildren<PackScreenItem>(true);
    packContentTabs.clear();
    if (!tile) return;
    packContentTabs.emplace_back(tile);
    engine::Transform* parent = tile->transform().parent();
    const auto* templateRect = tile->gameObject().GetComponent<engine::RectTransform>();
    for (int i = 1; i < maxItems; ++i) {
        engine::GameObject* copy = engine::Instantiate(tile->gameObject(), parent, false);
        if (auto* r = copy->GetComponent<engine::RectTransform>(); r && templateRect)
            r->SetAnchoredPosition(templateRect->anchoredPosition());
        // Moves the copy to the end of its siblings, so the order in the hierarchy matches the
        // order of packContentTabs.
        copy->transform().SetSiblingIndex(parent ? parent->childCount() - 1 : 0);
        packContentTabs.emplace_back(copy->GetComponent<PackScreenItem>());
    }
}

// Walks the categories rather than the pack, which is what produces the grouping. For
// graphic.camo, pack.inner, m.robot, nothing.here, trucks.gold the result is m.robot, trucks.gold,
// graphic.camo, pack.inner.
std::vector<PackItem> PackScreen::CreatePackContentList(const std::vector<std::string>& IDs, bool render) const {
    std::vector<std::string> remaining = IDs;
    const std::pair<PackItem::Type, std::vector<std::string>> categories[] = {
        {PackItem::Type::Costume, ActiveIds<CostumeDataSet>()}, {PackItem::Type::SpecialBoard, ActiveIds<SpecialBoardSet>()},
        {PackItem::Type::Trucks, ActiveIds<TruckDataSet>()},    {PackItem::Type::Deck, ActiveIds<DeckDataSet>()},
        {PackItem::Type::Graphic, ActiveIds<GraphicDataSet>()}, {PackItem::Type::Pack, PurchasePacks::GetPackIDs()}};
    std::vector<PackItem> items;
    for (const auto& [type, ids] : categories)
        for (const std::string& id : ids)
            if (const auto it = std::find(remaining.begin(), remaining.end(), id); it != remaining.end()) {
                // A matched id is used up, so an id known to two categories becomes one item of
                // the earlier category. Whatever is left in remaining at the end is dropped.
                remaining.erase(it);
                items.emplace_back(type, id, render);
            }
    return items;
}

BoardSkin::PartType PackScreen::PackTypeToBoardPart(PackItem::Type type) {
    switch (type) {
    case PackItem::Type::Trucks: return BoardSkin::PartType::Trucks;
    case PackItem::Type::Graphic: return BoardSkin::PartType::Graphic;
    default: return BoardSkin::PartType::Deck;
    }
}

// The handlers copy the index or id instead of referring to the item, because Show replaces
// packContents while tiles live on. An Invalid item gets an empty function, which the tile treats
// as not clickable.
std::function<void()> PackScreen::GetPackContentItemClickHandler(const PackItem& item) {
    const int index = item.itemIndex;
    switch (item.type) {
    case PackItem::Type::Costume: return [index] { CostumeScreen::OpenTo(index, true); };
    case PackItem::Type::SpecialBoard: return [index] { BoardScreen::OpenToSpecial(index); };
    case PackItem::Type::Trucks:
    case PackItem::Type::Deck:
    case PackItem::Type::Graphic: {
        const auto part = PackTypeToBoardPart(item.type);
        return [part, index] { BoardScreen::OpenToStandard({{part, index}}); };
    }
    case PackItem::Type::Pack: {
        // The handler is stored in a tile, so it holds a Ref and checks it before use rather than
        // relying on a raw this.
        engine::Ref<PackScreen> self(this);
        return [self, id = item.ID] {
            if (PackScreen* screen = self.get()) screen->Show(PurchasePacks::GetPackFromPackProductID(id));
        };
    }
    case PackItem::Type::Invalid: break;
    }
    return nullptr;
}

void PackScreen::Show(PurchasePacks::PackPtr pack) {
    if (!pack) return;
    currentPack = std::move(pack);
    // The number of tiles is fixed here, at the first Show that finds a template; later packs
    // reuse the same tiles and hide the surplus.
    if (packContentTabs.empty()) CreatePackContentTabs(largestPackSize());
    packContents = CreatePackContentList(currentPack->productIDs, true);
    for (std::size_t i = 0; i < packContentTabs.size(); ++i) {
        PackScreenItem* tile = packContentTabs[i].get();
        if (!tile) continue;
        const bool shown = i < packContents.size();
        tile->gameObject().SetActive(shown);
        if (shown) tile->Show(packContents[i], GetPackContentItemClickHandler(packContents[i]));
    }
    // One request covers the pack itself and its contents; the answer is looked up by id, so
    // missing products simply keep their old price.
    std::vector<std::string> ids{currentPack->productID};
    for (const PackItem& item : packContents) ids.push_back(item.ID);
    // The answer may come after the screen is gone, hence the Ref and the check at the start of
    // the callback.
    engine::Ref<PackScreen> self(this);
    const std::string packId = currentPack->productID;
    StoreManager::GetStoreProducts(ids, [self, packId](const StoreManager::Products& answer) {
        PackScreen* screen = self.get();
        if (!screen) return;
        for (PackItem& item : screen->packContents)
            if (const auto it = answer.find(item.ID); it != answer.end()) item.price = it->second.priceAmountMicros;
        if (const auto it = answer.find(packId); it != answer.end()) {
            screen->packPrice = it->second.priceAmountMicros;
            if (auto* t = screen->priceText.get()) t->SetText(it->second.price);
        }
        screen->UpdateState();
    });
    // Ownership and a deferred purchase are known without the store's prices, so the state is
    // shown at once and refreshed when the answer comes.
    UpdateState();
}

void PackScreen::EnableInteraction(bool on) {
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
    group->interactable = on;
}

// The steps run from general to specific: the owned result sets text and buttons first, then a
// deferred transaction overrides both. Deferral is looked at only for a pack that is not fully
// owned.
void PackScreen::UpdateState() {
    EnableInteraction(!isTransacting);
    if (auto* o = transactionStatus.get()) o->SetActive(false);
    const bool owned = std::all_of(packContents.begin(), packContents.end(), [](const PackItem& i) { return i.unlocked(); });
    if (auto* t = transactionStatusText.get()) t->SetText(owned ? Translation::Get(std::string("pack.alreadyowned")) : std::string());
    ToggleTransactionStatusText(owned);
    if (!owned && currentPack && StoreManager::IsTransactionDeferred(currentPack->productID)) {
        if (auto* t = transactionStatusText.get()) t->SetText(Translation::Get(std::string("iap.transactiondeferred")));
        if (auto* o = transactionStatus.get()) o->SetActive(true);
        if (auto* b = buyButton.get()) b->SetActive(false);
    }
}

// Status and buy button exclude each other. With packPrice 990000 and active false the button
// shows; with active true, or with packPrice still -1, it is hidden.
void PackScreen::ToggleTransactionStatusText(bool active) {
    if (auto* b = buyButton.get()) b->SetActive(packPrice >= 0 && !active);
    if (auto* o = transactionStatus.get()) o->SetActive(active);
}

void PackScreen::ShowStatus(const char* key) {
    if (auto* t = transactionStatusText.get()) t->SetText(Translation::Get(std::string(key)));
    ToggleTransactionStatusText(true);
}

void PackScreen::OnBuy() {
    if (!currentPack) return;
    Sound(SoundType::UI_Select);
    // Set before the payment request, so an UpdateState triggered meanwhile, such as by a late
    // price answer, does not unlock the screen.
    isTransacting = true;
    EnableInteraction(false);
    (void)StoreManager::RequestProductPayment(currentPack->productID);
}

void PackScreen::OnTransactionUpdate(const std::string& productIdentifier, StoreManager::SKPaymentTransactionState state) {
    using State = StoreManager::SKPaymentTransactionState;
    // The event reports on products by id, so updates for anything but the displayed pack are
    // ignored.
    if (!currentPack || productIdentifier != currentPack->productID) return;
    if (state == State::Purchasing) {
        ShowStatus("iap.purchasing");
        return;
    }
    // The flag has to drop before UpdateState, which re-enables interaction from it. The result
    // message comes last because UpdateState rewrites the status text and visibility.
    isTransacting = false;
    UpdateState();
    if (state == State::Failed) ShowStatus("iap.transactionfailed");
    else if (state == State::Purchased) ShowStatus("iap.purchasesuccessful");
}
