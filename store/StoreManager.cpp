/*
 * Connects the game to the billing client: requests go out through IAB, and answers come back as
 * text messages to the handlers registered in the constructor. Product requests wait in a queue
 * where only the head is ever sent to the store; its answer fills a cache that can serve the
 * requests behind it. Purchases reach the profile by two paths: PurchaseInfo credits and consumes
 * by token, while TransactionUpdate applies a state change, keeps the deferred list and tells
 * listeners. Receipt handlers are collected separately and are answered with null.
 */
#include "store/StoreManager.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "core/GameData.h"
#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "store/CreditedPurchases.h"
#include "store/IAB.h"
#include "store/StoreAnalytics.h"

namespace {

using nlohmann::json;
using State = StoreManager::SKPaymentTransactionState;

const char* StateName(State state) {
    switch (state) {
        case State::Purchasing: return "Purchasing";
        case State::Purchased: return "Purchased";
        case State::Failed: return "Failed";
        case State::Restored: return "Restored";
        case State::Deferred: return "Deferred";
        case State::Canceled: return "Canceled";
    }
    return "";
}

// A missing key throws, which makes ProductInfo drop the whole answer; a value that is present but
// not text counts as empty.
std::string TextOrEmpty(const json& object, const char* key) {
    const auto& v = object.at(key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Accepts a JSON integer or a text that is one entirely: "1990000" gives 1990000, while "1.99"
// stops at the point and throws.
std::int64_t ToInt64(const json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        std::int64_t out = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (error == std::errc() && end == s.data() + s.size()) return out;
    }
    throw std::invalid_argument("price_amount_micros is not a whole number");
}

}  // namespace

StoreManager::StoreManager() {
    // Messages are matched by these strings, so renaming a method must leave them as they are
    // unless the senders change too.
    RegisterMessage("ProductInfo", &StoreManager::ProductInfo);
    RegisterMessage("PurchaseInfo", &StoreManager::PurchaseInfo);
    RegisterMessage("TransactionUpdate", &StoreManager::TransactionUpdate);
    RegisterMessage("OnActivityResult", &StoreManager::OnActivityResult);
    RegisterMessage("OnReceiptRefreshed", &StoreManager::OnReceiptRefreshed);
}

void StoreManager::Create() {
    // Calling it again is harmless, and without the global object it does nothing, so instance may
    // still be null afterwards.
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<StoreManager>();
}

void StoreManager::Awake() {
    // Set before the billing client starts, so the instance can already be found during that
    // start.
    instance = this;
    IAB::Init();
}

void StoreManager::OnDestroy() {
    // Only the current instance shuts the billing client down; destroying a surplus component
    // leaves it running.
    if (instance != this) return;
    instance = nullptr;
    try {
        IAB::Deinit();
    } catch (const std::exception&) {
        // the platform went first; nothing is left to unbind from
    }
}

// --- Product requests --------------------------------------------------------------------

void StoreManager::GetStoreProducts(const std::vector<std::string>& product_ids, StoreProductHandler handler) {
    const auto now = utcNow();
    // No timer runs here: a deadline is noticed only when the next request arrives. Testing the
    // head is enough while the clock moves forward, as each request gets the same allowance and
    // later ones expire later.
    if (!productRequestQueue.empty() && productRequestQueue.front().timeout <= now) {
        // The head never got its answer: it and everything behind it are answered empty.
        auto expired = std::move(productRequestQueue);
        // The queue is emptied before any handler runs, so a handler that asks again starts a
        // fresh queue instead of changing the list being walked.
        productRequestQueue.clear();
        for (auto& request : expired)
            if (request.handler) request.handler(Products{});
    }
    productRequestQueue.push_back({now + REQUEST_TIMEOUT, product_ids, std::move(handler)});
    // With more than one entry, an earlier request is still being dealt with and the queue moves
    // on when it is done.
    if (productRequestQueue.size() == 1) IssueNextProductRequest();
}

std::optional<StoreProduct> StoreManager::GetCachedProductInfo(const std::string& productId, Clock::time_point validAtTime) {
    const auto it = cachedStoreProducts.find(productId);
    // The bound is included: a product is still valid at exactly its validTil.
    if (it == cachedStoreProducts.end() || it->second.validTil < validAtTime) return std::nullopt;
    return it->second;
}

std::optional<StoreManager::Products> StoreManager::GetCachedProductInfos(const std::vector<std::string>& ids,
                                                                          Clock::time_point now) {
    Products found;
    for (const auto& id : ids) {
        auto product = GetCachedProductInfo(id, now);
        // All or nothing: one missing or expired product sends the full list to the store. An
        // empty list of ids is answered at once with an empty result.
        if (!product) return std::nullopt;
        found[id] = std::move(*product);
    }
    return found;
}

void StoreManager::IssueNextProductRequest() {
    // A handler that asks for products while this loop runs only queues; the loop goes on.
    static bool issuing = false;
    if (issuing) return;
    issuing = true;
    // The destructor clears the flag on every way out, including a handler that throws; otherwise
    // no later request would be issued.
    struct Done {
        ~Done() { issuing = false; }
    } done;
    while (!productRequestQueue.empty()) {
        auto cached = GetCachedProductInfos(productRequestQueue.front().productIds, utcNow());
        if (!cached) {
            // The head stays in the queue while the store works, and ProductInfo takes it off when
            // the answer arrives.
            IAB::ProductsRequest(productRequestQueue.front().productIds);
            return;
        }
        auto handler = std::move(productRequestQueue.front().handler);
        // Removed before its handler is called, so a request made inside the handler joins the
        // queue behind the others and is picked up by this loop.
        productRequestQueue.pop_front();
        if (handler) handler(*cached);
    }
}

void StoreManager::ProductInfo(const std::string& productsString) {
    if (productRequestQueue.empty()) return;  // a late answer changes nothing, not even the cache
    const json parsed = json::parse(productsString, nullptr, false);
    if (!parsed.is_array()) return;
    const auto validTil = utcNow() + CACHE_LIFETIME;
    // Collected first and cached only when every entry has been read, so a malformed one leaves
    // the cache as it was.
    std::vector<StoreProduct> products;
    try {
        for (const auto& item : parsed) {
            if (!item.is_object()) return;
            StoreProduct p;
            p.productIdentifier = TextOrEmpty(item, "productId");
            p.localizedTitle = TextOrEmpty(item, "title");
            p.localizedDescription = TextOrEmpty(item, "description");
            p.price = TextOrEmpty(item, "price");
            p.priceCurrencyCode = TextOrEmpty(item, "price_currency_code");
            p.priceAmountMicros = ToInt64(item.at("price_amount_micros"));
            p.validTil = validTil;
            products.push_back(std::move(p));
        }
    } catch (const std::exception&) {
        return;  // a malformed answer is dropped; the head waits for its deadline
    }
    Products result;
    for (auto& p : products) {
        // The cache takes a copy because the next line moves the product into the result.
        cachedStoreProducts[p.productIdentifier] = p;
        result[p.productIdentifier] = std::move(p);
    }
    auto handler = std::move(productRequestQueue.front().handler);
    // Taken off before the handler runs, so a handler that queues another request does not find
    // its own still at the head.
    productRequestQueue.pop_front();
    if (handler) handler(result);
    if (!productRequestQueue.empty()) IssueNextProductRequest();
}

// --- Purchases ---------------------------------------------------------------------------

bool StoreManager::RequestProductPayment(const std::string& productStr) { return IAB::RequestProductPayment(productStr); }

void StoreManager::SendTransactionUpdateEvent(const std::string& productIdentifier, SKPaymentTransactionState state) {
    TransactionUpdateEvent.Invoke(productIdentifier, state);
}

void StoreManager::RestorePurchases(OperationResultHandler resultHandler) {
    // Nothing is asked of the store; success is reported before this method returns.
    if (resultHandler) resultHandler(true);
}

// Expects a purchase that was paid for, which PurchaseInfo checks first. Consumables are credited
// once per token and then consumed so they can be bought again, while other products are applied
// and stay owned.
void StoreManager::ApplyPurchase(const std::string& productId, const std::string& purchaseToken) {
    if (!GameData::IsConsumable(productId)) {
        GameData::ApplyNonConsumable(productId);
        return;
    }
    // A token credited before (its consumption never reached the store) is only consumed now.
    if (CreditedPurchases::Contains(purchaseToken)) {
        IAB::ConsumePurchase(purchaseToken);
        return;
    }
    // Consumed only once credited: a pack the profile could not take stays owned and is
    // credited at the next start instead of being lost.
    if (GameData::IsLoaded() && GameData::ApplyConsumable(productId, 1)) {
        (void)CreditedPurchases::Add(purchaseToken);
        // The token is recorded before it is consumed. If the process ends between the two steps,
        // the same purchase arrives again, is found among the credited ones and is only consumed,
        // not paid out twice.
        IAB::ConsumePurchase(purchaseToken);
    }
}

void StoreManager::PurchaseInfo(const std::string& jsonObject) {
    // Malformed JSON gives a discarded value instead of an exception, so a bad message is dropped
    // by the next test.
    const json purchase = json::parse(jsonObject, nullptr, false);
    if (!purchase.is_object()) return;
    const auto id = purchase.find("productId");
    const auto token = purchase.find("purchaseToken");
    const auto state = purchase.find("purchaseState");
    // A purchase that lacks its state is ignored rather than taken as paid.
    if (id == purchase.end() || token == purchase.end() || state == purchase.end() || !id->is_string() ||
        !token->is_string() || !state->is_number_integer())
        return;
    if (state->get<std::int64_t>() != 0) return;  // canceled or refunded
    ApplyPurchase(id->get<std::string>(), token->get<std::string>());
}

// Splits "product,state" with an optional rest: "kx.coins,1,abc" gives the product "kx.coins",
// state 1 and the rest "abc". The product id must therefore contain no comma.
void StoreManager::TransactionUpdate(const std::string& transaction) {
    const auto comma = transaction.find(',');
    if (comma == std::string::npos) return;
    const std::string product = transaction.substr(0, comma);
    const auto end = transaction.find(',', comma + 1);
    const std::string stateText = transaction.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
    int state = 0;
    const auto [last, error] = std::from_chars(stateText.data(), stateText.data() + stateText.size(), state);
    // The number must fill its whole field, so "1x" is dropped, and the range test keeps the cast
    // below within the six states.
    if (error != std::errc() || last != stateText.data() + stateText.size() || state < 0 || state > 5) return;
    OnTransactionStateHandled(product, static_cast<SKPaymentTransactionState>(state),
                              end == std::string::npos ? std::string() : transaction.substr(end + 1));
}

void StoreManager::OnTransactionStateHandled(const std::string& productIdentifier, SKPaymentTransactionState state,
                                             const std::string&) {
    // The profile and the deferred list are updated before listeners are told, so a listener that
    // reads them sees the new situation. Purchasing and Canceled change neither.
    switch (state) {
        case State::Purchased:
            if (GameData::IsConsumable(productIdentifier)) {
                if (GameData::IsLoaded()) (void)GameData::ApplyConsumable(productIdentifier, 1);
            } else {
                GameData::ApplyNonConsumable(productIdentifier);
            }
            RemoveDeferredTransaction(productIdentifier);
            break;
        case State::Failed: RemoveDeferredTransaction(productIdentifier); break;
        case State::Restored:
            GameData::ApplyNonConsumable(productIdentifier);
            RemoveDeferredTransaction(productIdentifier);
            break;
        case State::Deferred: AddDeferredTransaction(productIdentifier); break;
        case State::Purchasing:
        case State::Canceled: break;
    }
    SendTransactionUpdateEvent(productIdentifier, state);
    // Purchasing is only an intermediate step and is left out of the analytics, although listeners
    // do hear of it.
    if (state != State::Purchasing && StoreAnalytics::IAPEvent) StoreAnalytics::IAPEvent(StateName(state), productIdentifier);
}

void StoreManager::OnActivityResult(const std::string& jsonObject) { IAB::OnActivityResult(jsonObject); }

// --- Deferred transactions ---------------------------------------------------------------

bool StoreManager::IsTransactionDeferred(const std::string& product) {
    // A list that does not exist means that nothing is deferred.
    return deferredTransactions &&
           std::find(deferredTransactions->begin(), deferredTransactions->end(), product) != deferredTransactions->end();
}

bool StoreManager::IsAnyTransactionDeferred() { return deferredTransactions && !deferredTransactions->empty(); }

void StoreManager::AddDeferredTransaction(const std::string& product) {
    if (!deferredTransactions) {
        deferredTransactions.emplace();
        deferredTransactions->reserve(1);
    }
    // Each product is listed once, however often its deferral is reported.
    if (!IsTransactionDeferred(product)) deferredTransactions->push_back(product);
}

void StoreManager::RemoveDeferredTransaction(const std::string& product) {
    if (!deferredTransactions) return;
    std::erase(*deferredTransactions, product);
    // Dropped with its last entry, so after a removal the list is either absent or holds
    // something.
    if (deferredTransactions->empty()) deferredTransactions.reset();
}

// --- Receipt hooks -----------------------------------------------------------------------

void StoreManager::RefreshReceipt(AppReceiptHandler handler) {
    onReceiptRefreshed.Add(handler);
    if (appReceiptRefreshEnabled && handler) handler(nullptr);
}

void StoreManager::EnableAppReceiptRefresh() {
    if (appReceiptRefreshEnabled) return;
    appReceiptRefreshEnabled = true;
    // Handlers that registered before the switch was turned on are answered now; "false" stands
    // for no new receipt and gives them null.
    if (!onReceiptRefreshed.empty() && instance != nullptr) instance->OnReceiptRefreshed("false");
}

void StoreManager::OnReceiptRefreshed(const std::string& result) {
    if (onReceiptRefreshed.empty()) return;
    // Held in a local list, so the loops below do not walk the shared one while handlers run.
    const auto handlers = onReceiptRefreshed.TakeAll();
    if (result == "true") {
        LoadAppReceipt(handlers);
        return;
    }
    for (const auto& h : handlers)
        if (h) h(nullptr);
}

// Hands out null as well, so a receipt handler has to accept null whichever way the refresh ended.
void StoreManager::LoadAppReceipt(const std::vector<AppReceiptHandler>& handlers) {
    for (const auto& h : handlers)
        if (h) h(nullptr);
}

void StoreManager::ApplyNonConsumablePurchases(const IAP::AppReceipt* appReceipt) {
    // A null receipt is an expected input and changes nothing; entries without a product id are
    // passed over.
    if (appReceipt == nullptr) return;
    for (const auto& entry : appReceipt->in_app)
        if (entry.product_id) GameData::ApplyNonConsumable(*entry.product_id);
}

void StoreManager::ResetForTests() {
    productRequestQueue.clear();
    cachedStoreProducts.clear();
    deferredTransactions.reset();
    TransactionUpdateEvent.Clear();
    onReceiptRefreshed.Clear();
    appReceiptRefreshEnabled = false;
    // The clock can be replaced to test deadlines and cache expiry, so the real one is put back
    // here.
    utcNow = [] { return Clock::now(); };
}
