/*
 * Drives a shop screen on which the player picks one item for each of several parts, previews them
 * on a rack, and buys or equips the combination. Each part holds an ordered set of item ids and an
 * index into it; drags and clicks move the index, and each change refreshes the screen through
 * UpdateState. Purchases run either through coins with a short wait or through the store's
 * transaction events, and both end in Buy, which unlocks, equips, saves and reorders. Interaction
 * is locked while a purchase runs, so each path that locks it has to unlock it again.
 * Availability, equipping and product ids are asked for through separate methods, which keeps this
 * code independent of the kind of item.
 */
#include "shop/SelectionScreen.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/Global.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/routines/Wait.h"
#include "online/Translation.h"
#include "services/Analytics.h"
#include "engine/canvas/Button.h"
#include "engine/physics/LayerMask.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ItemPreviewRack.h"
#include "ui/DragInputZone.h"
#include "shop/PackScreen.h"
#include "shop/ScreenLookup.h"
#include "ui/ScreenManagerMain.h"

// --- SelectionPart -------------------------------------------------------------------------------

int SelectionScreen::SelectionPart::GetItem(int position) const {
    // Positions outside the set give -1, so callers may ask about places before the first or after
    // the last item, or about an empty set.
    return position >= 0 && position < static_cast<int>(set.size()) ? set[static_cast<std::size_t>(position)] : -1;
}

void SelectionScreen::SelectionPart::SelectItem(int target) {
    const auto it = std::find(set.begin(), set.end(), target);
    // An item that is not in the set selects position 0. With the set {4, 7, 9}, target 9 gives
    // index 2 and target 5 gives 0. The update callback runs even when the index stays the same.
    index = it == set.end() ? 0 : static_cast<int>(it - set.begin());
    if (onIndexUpdate) onIndexUpdate();
}

float SelectionScreen::SelectionPart::progression() const {
    const DragInputZone* zone = input.get();
    // The whole number is the selected position and the zone adds the drag in progress, so the
    // rack can follow the finger between two items.
    return static_cast<float>(index) + (zone ? zone->progression() : 0.0f);
}

bool SelectionScreen::SelectionPart::TryCycle(int direction) {
    // For an empty set the last position is held at 0, because std::clamp needs an upper bound
    // that is not below the lower one.
    const int last = std::max(static_cast<int>(set.size()) - 1, 0);
    const int next = std::clamp(index + direction, 0, last);
    // At either end the clamp gives the old index back, and false reports that nothing moved. With
    // three items, index 2 and direction 1, 3 is clamped to 2.
    if (next == index) return false;
    index = next;
    if (onIndexUpdate) onIndexUpdate();
    return true;
}

void SelectionScreen::SelectionPart::SetActive(bool on) {
    if (engine::GameObject* go = root.get()) go->SetActive(on);
}

// --- The screen ------------------------------------------------------------------------------------

void SelectionScreen::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "selectionRack", selectionRack);
    engine::Field(v, "previewObject", previewObject);
}

void SelectionScreen::Initialize(const std::vector<std::string>& partNames, const std::vector<std::vector<int>>& partSets) {
    controls.assign(partNames.size(), SelectionPart{});
    engine::Transform* container = transform().Find("Selection/Controls");
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SelectionPart& part = controls[i];
        // Parts and children of "Selection/Controls" are paired by position, so their order in the
        // scene must match partNames. A part without a child keeps a null root and gets no drag
        // input.
        if (container && i < container->childCount()) part.root = &container->GetChild(i)->gameObject();
        part.onIndexUpdate = [this] { UpdateState(); };
        if (DragInputZone* zone = part.root ? part.root->GetComponent<DragInputZone>() : nullptr) {
            part.input = zone;
            // The callbacks capture the part's number, not a reference into `controls`, and look
            // the part up when they run. The returned bool tells the zone whether the selection
            // really moved.
            zone->onDirectionIncrement = [this, i](int direction) { return controls[i].TryCycle(direction); };
            zone->onFocusClick = [this, i] { FocusOn(static_cast<int>(i)); };
            zone->onShiftClick = [this, i](int direction) { (void)controls[i].TryCycle(direction); };
        }
        if (i < partSets.size()) UpdateSet(static_cast<int>(i), partSets[i]);
    }
    // The rack pulls its data through these callbacks, which do not check the part number, so it
    // may ask only about the parts named here. For a position outside the set, IsAvaliable is
    // handed the item -1.
    if (ItemPreviewRack* rack = selectionRack.get())
        rack->Initialize([this](int p) { return controls[static_cast<std::size_t>(p)].progression(); },
                         [this](int p, int k) { return controls[static_cast<std::size_t>(p)].GetItem(k); },
                         [this](int p, int k) { return IsAvaliable(controls[static_cast<std::size_t>(p)].GetItem(k), p); },
                         partNames);
}

void SelectionScreen::UpdateSet(int part, std::vector<int> set) {
    // Only the set is replaced. The index stays and may now point elsewhere or past the end, so a
    // selection has to follow; unknown part numbers are ignored.
    if (part >= 0 && part < static_cast<int>(controls.size())) controls[static_cast<std::size_t>(part)].set = std::move(set);
}

int SelectionScreen::LengthOfSet(int part) const {
    return part >= 0 && part < static_cast<int>(controls.size()) ? static_cast<int>(controls[static_cast<std::size_t>(part)].set.size()) : 0;
}

void SelectionScreen::SelectItem(int part, int item, bool smooth) {
    if (part < 0 || part >= static_cast<int>(controls.size())) return;
    SelectionPart& p = controls[static_cast<std::size_t>(part)];
    p.SelectItem(item);
    // Without `smooth` the rack's frame is placed on the new position at once; otherwise the frame
    // position is left alone here.
    if (!smooth)
        if (ItemPreviewRack* rack = selectionRack.get()) rack->SetFramePosition(part, p.index);
}

void SelectionScreen::UpdateOrdering(bool init) {
    // Sorting moves items to new positions, so it must come before the equipped items are looked
    // up again. Each part returns to its equipped item, and a choice that was only being previewed
    // is dropped.
    OrderSets();
    std::vector<int> lengths;
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) {
        SelectItem(p, GetEquipped(p), true);
        lengths.push_back(LengthOfSet(p));
        if (init)
            if (ItemPreviewRack* rack = selectionRack.get()) rack->SetFramePosition(p, controls[static_cast<std::size_t>(p)].index);
    }
    if (ItemPreviewRack* rack = selectionRack.get()) rack->UpdateState(lengths);
}

void SelectionScreen::OrderSets() {
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) {
        std::vector<int>& set = controls[static_cast<std::size_t>(p)].set;
        // Available items move to the front and both groups keep their inner order: with 2 and 4
        // available, {1, 2, 3, 4} becomes {2, 4, 1, 3}. Indices are not adjusted, so the caller
        // must select again.
        std::stable_partition(set.begin(), set.end(), [this, p](int item) { return IsAvaliable(item, p); });
    }
}

void SelectionScreen::Randomize() {
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) {
        std::vector<int> candidates;
        for (int item : controls[static_cast<std::size_t>(p)].set)
            if (IsAvaliable(item, p)) candidates.push_back(item);
        // A part with nothing available keeps its present selection; drawing from an empty list
        // would index out of range.
        if (candidates.empty()) continue;
        SelectItem(p, candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))], true);
    }
    UpdateState();
}

void SelectionScreen::SetPartAsEquipped(int part) { SetEquipped(controls[static_cast<std::size_t>(part)].currentItem(), part); }

bool SelectionScreen::IsEquipped(int part) const {
    return GetEquipped(part) == controls[static_cast<std::size_t>(part)].currentItem();
}

bool SelectionScreen::IsPartAvaliable(int part) const {
    return IsAvaliable(controls[static_cast<std::size_t>(part)].currentItem(), part);
}

bool SelectionScreen::IsSelectionEquipped() const {
    // Compares part by part and stops at the first mismatch. With no parts at all the answer is
    // true.
    for (int p = 0; p < static_cast<int>(controls.size()); ++p)
        if (!IsEquipped(p)) return false;
    return true;
}

bool SelectionScreen::IsSelectionAvaliable() const {
    for (int p = 0; p < static_cast<int>(controls.size()); ++p)
        if (!IsPartAvaliable(p)) return false;
    return true;
}

PurchasePacks::PackPtr SelectionScreen::GetSelectionPack(const std::string& itemID) {
    const auto packs = PurchasePacks::GetPacksFromBundledItemProductID(itemID);
    // An item may belong to several packs; the first one listed is used, and null means it is in
    // none.
    return packs && !packs->empty() ? packs->front() : nullptr;
}

void SelectionScreen::GoToCurrentPack() {
    if (currentPack) PackScreen::LoadAndShow(currentPack);
}

void SelectionScreen::Buy() {
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) {
        const int item = controls[static_cast<std::size_t>(p)].currentItem();
        SetAvailable(item, p);
        // Buy takes no payment, so callers must have settled that first. Equipping matters for the
        // selection too: UpdateOrdering goes back to the equipped items, and so stays on what was
        // just bought.
        SetEquipped(item, p);
    }
    (void)GameData::Save();
    UpdateOrdering(false);
    UpdateState();
}

// Runs on each index change, so a message from an earlier purchase disappears as soon as the
// player moves the selection.
void SelectionScreen::UpdateState() { ToggleTransactionStatusText(false); }

void SelectionScreen::EnableInteraction(bool on) {
    if (ScreenManagerMain* root = ScreenManagerMain::instance) {
        auto* group = root->gameObject().GetComponent<engine::CanvasGroup>();
        // The group on the screen manager's object is added the first time it is needed, and it
        // blocks the whole UI below it. Calls are not counted: the last one decides.
        if (!group) group = root->gameObject().AddComponent<engine::CanvasGroup>();
        group->interactable = on;
    }
    for (SelectionPart& part : controls) part.SetActive(on);
}

void SelectionScreen::Enabled() {
    RequestPricesFromStore();
    UpdateOrdering(false);
    UpdateState();
    // A negative handle means not subscribed. The check keeps a repeated Enabled from adding a
    // second handler, which would process each purchase twice.
    if (transactionHandler_ < 0)
        transactionHandler_ = StoreManager::TransactionUpdateEvent.Add(
            [this](const std::string& id, StoreManager::SKPaymentTransactionState s) { OnTransactionUpdate(id, s); });
}

void SelectionScreen::OnDisable() {
    if (transactionHandler_ >= 0) StoreManager::TransactionUpdateEvent.Remove(transactionHandler_);
    transactionHandler_ = -1;
}

void SelectionScreen::ShowStatus(const std::string& key) {
    ToggleTransactionStatusText(true);
    if (engine::Text* t = transactionStatusText.get()) t->SetText(Translation::Get(key));
}

void SelectionScreen::ShowCoinPrice() {
    const int cost = GetSelectionCost();
    if (auto* t = coinPrice.get()) {
        t->SetText(std::to_string(cost));
        t->SetColor(shopui::CoinPriceColour(cost, GameData::GetTotalCoinCount()));
    }
}

void SelectionScreen::ShowPackNote() {
    const std::string id = SelectedProductsID();
    if (!id.empty()) {
        currentPack = GetSelectionPack(id);
        if (currentPack)
            if (auto* t = packNoteLabel.get()) t->SetText(Translation::Format("pack.partof", {currentPack->title}));
    }
    // The note needs both a product id and a pack that contains it. For an id found in no pack,
    // currentPack becomes null and GoToCurrentPack does nothing.
    if (auto* o = packNoteObj.get()) o->SetActive(!id.empty() && currentPack);
}

void SelectionScreen::CoinsForProductTransaction() {
    isTransacting = true;
    EnableInteraction(false);
    ShowStatus("iap.purchasing");
    const int cost = GetSelectionCost();
    if (GameData::GetTotalCoinCount() < cost) {
        if (engine::Text* t = transactionStatusText.get()) t->SetText(Translation::Get(std::string("shared.notenoughcoins")));
        isTransacting = false;
        // The lock taken above is released before this early return, while the message about
        // missing coins stays visible.
        EnableInteraction(true);
        return;
    }
    const std::string product = SelectedProductsID();
    engine::Ref<SelectionScreen> self(this);
    // The purchase completes even when the screen was left meanwhile (it still exists, only
    // inactive). A screen destroyed by then cannot hand over the items, so nothing is spent.
    Global::After(engine::WaitForSeconds(COIN_PURCHASE_SECONDS), [self, cost, product] {
        SelectionScreen* screen = self.get();
        if (!screen) return;
        // The coins are taken before Buy, which saves the game, so the payment and the new items
        // land in the same save.
        GameData::SpendCoinsOnProduct(cost);
        screen->isTransacting = false;
        screen->EnableInteraction(true);
        screen->ShowStatus("iap.purchasesuccessful");
        screen->Buy();
        Analytics::CoinsForProductEvent("Purchased", product);
        // Buy refreshes the screen, and UpdateState hides the status text, so it is switched on
        // again to leave the success message visible.
        screen->ToggleTransactionStatusText(true);
    });
}

void SelectionScreen::StartTransaction() {
    isTransacting = true;
    // The lock stays on after this method returns; OnTransactionUpdate releases it once the store
    // reports something other than Purchasing for this product.
    EnableInteraction(false);
    (void)StoreManager::RequestProductPayment(SelectedProductsID());
}

void SelectionScreen::OnTransactionUpdate(const std::string& productIdentifier, StoreManager::SKPaymentTransactionState state) {
    using State = StoreManager::SKPaymentTransactionState;
    // The event carries every product's updates, so those for other products must not unlock this
    // screen or hand over its items.
    if (productIdentifier != SelectedProductsID()) return;
    if (state == State::Purchasing) {
        ShowStatus("iap.purchasing");
        return;
    }
    isTransacting = false;
    EnableInteraction(true);
    // The refresh hides the status text, so it has to come before the failure message is shown.
    UpdateState();
    if (state == State::Failed) {
        ShowStatus("iap.transactionfailed");
    } else if (state == State::Purchased) {
        ShowStatus("iap.purchasesuccessful");
        Buy();
    }
}

void SelectionScreen::ToggleTransactionStatusText(bool active) {
    if (engine::GameObject* o = transactionStatus.get()) o->SetActive(active);
}

void SelectionScreen::RequestPricesFromStore() {
    const auto products = GetProducts();
    if (!products) return;
    // Prices match the products by position and start out empty, which means not known yet.
    prices = std::vector<std::optional<std::string>>(products->size());
    engine::Ref<SelectionScreen> self(this);
    const std::vector<std::string> ids = *products;
    StoreManager::GetStoreProducts(ids, [self, ids](const StoreManager::Products& answer) {
        SelectionScreen* screen = self.get();
        // The answer may come late: it is dropped if the screen is gone or the number of prices
        // has changed since. A product the store does not list keeps its empty entry, so of three
        // ids with only the first and third answered, entry 1 stays empty.
        if (!screen || !screen->prices || screen->prices->size() != ids.size()) return;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (const auto it = answer.find(ids[i]); it != answer.end()) (*screen->prices)[i] = it->second.price;
        screen->UpdateState();
    });
}

const std::optional<std::string>* SelectionScreen::GetPrice(int index) const {
    if (!prices || index < 0 || index >= static_cast<int>(prices->size())) return nullptr;
    // The pointer leads into `prices` and must not be kept, since the next price request replaces
    // that vector. Null means there is no such entry, while an empty optional means no price has
    // arrived.
    return &(*prices)[static_cast<std::size_t>(index)];
}

bool SelectionScreen::HasPrice(int index) const {
    const auto* price = GetPrice(index);
    return price && *price && !(*price)->empty();
}

void SelectionScreen::BuyWithCoins() {
    // A balance equal to the cost is enough. When short, the dialog gets the action that leads
    // back to this shop; without a dialog the press does nothing.
    if (GameData::GetTotalCoinCount() >= GetSelectionCost()) {
        CoinsForProductTransaction();
    } else if (InsufficientFundsDialog* dialog = InsufficientFundsDialog::instance) {
        dialog->Show(GetShopReturnAction());
    }
}

void SelectionScreen::BindPurchaseControls(engine::Transform& xf) {
    using shopui::BindButton;
    using shopui::ObjectAt;
    using shopui::Under;
    packNoteObj = ObjectAt(xf, "Preview/PackInfo");
    // Each binding adds a listener, so calling this twice on the same controls would make one
    // press act twice. Controls missing from the scene are left null.
    BindButton(xf, "Preview/PackInfo", [this] { GoToCurrentPack(); });
    packNoteLabel = Under<engine::Text>(xf, "Preview/PackInfo/Text");
    coinBuy = BindButton(xf, "Preview/Options/CoinBuy", [this] { BuyWithCoins(); });
    cashBuy = BindButton(xf, "Preview/Options/CashBuy", [this] { BuyWithCash(); });
    coinPrice = Under<engine::Text>(xf, "Preview/Options/CoinBuy/BG/Text");
    cashPrice = Under<engine::Text>(xf, "Preview/Options/CashBuy/BG/Text");
    useBtn = BindButton(xf, "Preview/Options/Use", [this] { Exit(true); });
    transactionStatus = ObjectAt(xf, "PurchaseFeedback");
    transactionStatusText = Under<engine::Text>(xf, "PurchaseFeedback/Text");
    // A negative layer number, for a name that is not found, becomes layer 0, so both fields hold
    // a usable index.
    highlightLayer = std::max(engine::LayerMask::NameToLayer("SelectionHighlight"), 0);
    shadowLayer = std::max(engine::LayerMask::NameToLayer("Shadow"), 0);
}
