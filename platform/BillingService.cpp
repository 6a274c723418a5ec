/*
 * Simulates a store's in-app billing on the far side of a binder: each request parcel is unpacked,
 * checked and answered with a plain code or a bundle. OnTransact holds mutex_ for the whole call,
 * and the helpers it reaches rely on that lock instead of taking it. A buy takes two stages:
 * GetBuyIntent hands out an intent, and starting that intent runs StartBuy, the dialog and then
 * FinishBuy, which lock for themselves because no transaction is active by then. The catalogue,
 * the ledger of owned purchases and the signing key are loaded on first need, and a ledger change
 * that cannot be saved is undone in memory.
 */
#include "platform/BillingService.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include "engine/core/MessageQueue.h"
#include "platform/Activity.h"
#include "platform/AtomicFile.h"
#include "platform/Bundle.h"
#include "platform/Intent.h"
#include "platform/Parcel.h"
#include "platform/StoreKeys.h"

namespace platform {

namespace {

using Kind = Parcel::Kind;

// The parcel is read in sequence, so calls must follow the order in which the request was written.
// std::get throws std::bad_variant_access if the value read is not an int.
std::int32_t ReadInt(Parcel& p) { return std::get<std::int32_t>(p.Read(Kind::Int).value); }

// A value that holds no string, such as a null one, gives nullopt. The callers turn that into "",
// so a null continuation token and an empty one both mean the first page.
std::optional<std::string> ReadString(Parcel& p) {
    const Datum& d = p.Read(Kind::String).value;
    if (auto* s = std::get_if<std::string>(&d)) return *s;
    return std::nullopt;
}

// Writes two lowercase digits per byte, high half first: 0xa5 gives 10 and then 5, so "a5".
std::string Hex(const unsigned char* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The text is twice as long as the byte count, so 24 bytes make 48 characters. RAND_bytes reports
// success with 1; anything else throws, which FinishBuy turns into kError.
std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
    return Hex(buffer.data(), bytes);
}

// Writes the reply in the order the client reads it: exception header, then a 1 saying that a
// bundle follows, then the bundle.
void ReplyBundle(Parcel& reply, std::map<std::string, Datum> values) {
    reply.WriteNoException();
    reply.Write(Kind::Int, std::int32_t{1});
    reply.WriteBundle(std::move(values));
}

// Refusals of the bundle calls go through here, so the client finds the code under the same key as
// in a successful answer.
void ReplyCode(Parcel& reply, std::int32_t code) { ReplyBundle(reply, {{"RESPONSE_CODE", code}}); }

}  // namespace

BillingService::BillingService(std::string packageName, std::filesystem::path folder, std::string cataloguePath)
    : Binder(kDescriptor), packageName_(std::move(packageName)), folder_(std::move(folder)),
      cataloguePath_(std::move(cataloguePath)) {}

// keys_ comes from std::async, so letting go of its last reference blocks until the worker ends.
// Destroying the service while a key is being made therefore waits for it.
BillingService::~BillingService() = default;

void BillingService::SetBuyDialog(BuyDialog dialog) {
    std::lock_guard lock(mutex_);
    dialog_ = std::move(dialog);
}

// Only the future is copied under the lock; the wait comes after it is released, so transactions
// can go on while the key is being made.
std::string BillingService::publicKeyBase64() {
    std::shared_future<std::string> key;
    {
        std::lock_guard lock(mutex_);
        StartKeys();
        key = publicKey_;
    }
    return key.get();
}

void BillingService::SetPurchasesPageSize(int size) {
    std::lock_guard lock(mutex_);
    // Zero means "no override" in pageSizeOverride_, so sizes below 1 are raised to 1. That also
    // makes each page move forward by at least one purchase.
    pageSizeOverride_ = std::max(1, size);
}

std::vector<BillingService::Purchase> BillingService::owned() {
    std::lock_guard lock(mutex_);
    LoadLedger();
    return owned_;
}

// Loaded once and not replaced afterwards, so pointers from Find stay usable while the caller
// works with them.
const StoreCatalogue& BillingService::Catalogue() {
    if (!catalogue_) catalogue_ = StoreCatalogue::Load(cataloguePath_);
    return *catalogue_;
}

// One worker feeds two futures: keys_ for signing and publicKey_ for the text alone. A valid keys_
// means that work has started or finished, so repeated calls do nothing.
void BillingService::StartKeys() {
    if (keys_.valid()) return;
    auto text = std::make_shared<std::promise<std::string>>();
    publicKey_ = text->get_future().share();
    keys_ = std::async(std::launch::async, [file = folder_ / "store-key.pem", text] {
                try {
                    std::shared_ptr<StoreKeys> keys = StoreKeys::LoadOrCreate(file);
                    text->set_value(keys->publicKeyBase64());
                    return keys;
                } catch (...) {
                    // The failure goes to both futures: here to those waiting for the public key,
                    // and through the rethrow to those waiting on keys_.
                    text->set_exception(std::current_exception());
                    throw;
                }
            }).share();
}

// Waits with mutex_ held, so other calls queue behind a purchase that needs a key still being
// made. StartBuy starts the worker early to shorten that wait.
StoreKeys& BillingService::Keys() {
    StartKeys();
    try {
        return *keys_.get();
    } catch (...) {
        keys_ = {};  // the next need tries again
        throw;
    }
}

void BillingService::LoadLedger() {
    if (ledgerLoaded_) return;
    // Set before reading, so a missing or unreadable file counts as an empty ledger and is not
    // tried again. Reading twice would append the same purchases a second time.
    ledgerLoaded_ = true;
    const auto file = folder_ / "purchases.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto root = nlohmann::json::parse(text.str());
        for (const auto& p : root.at("owned"))
            owned_.push_back({p.at("productId").get<std::string>(), p.at("purchaseToken").get<std::string>(),
                              p.at("data").get<std::string>(), p.at("signature").get<std::string>()});
    } catch (const nlohmann::json::exception&) {
        // An entry may fail after earlier ones were added, so the partial list is dropped. The
        // stream is closed before the file under it is set aside.
        owned_.clear();
        in.close();
        SetAsideCorrupt(file);
    }
}

// Writes the whole list each time, readable and writable by the owner only. On false the caller
// must put owned_ back as it was, so that memory and disk agree.
bool BillingService::SaveLedger() {
    nlohmann::json root{{"owned", nlohmann::json::array()}};
    for (const auto& p : owned_)
        root["owned"].push_back(
            {{"productId", p.productId}, {"purchaseToken", p.purchaseToken}, {"data", p.data}, {"signature", p.signature}});
    return WriteFileAtomically(folder_ / "purchases.json", root.dump(1), 0600);
}

std::int32_t BillingService::Check(std::int32_t api, const std::string& package, const std::string& type) const {
    // Version and type come before the package, so a foreign package asking for "subs" gets 3, not
    // 5.
    if (api != 3 || type != "inapp") return kBillingUnavailable;
    // The store answers only the game that asks for its own purchases.
    if (package != packageName_) return kDeveloperError;
    return kOk;
}

// Codes outside 1 to 5 are left unhandled before anything is read. The interface token stands
// first in the parcel, so it is checked before the arguments.
bool BillingService::OnTransact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t) {
    if (code < 1 || code > 5) return false;
    data.EnforceInterface(kDescriptor);
    std::lock_guard lock(mutex_);
    switch (code) {
        case 1: {
            // Each argument gets its own statement because C++ does not fix the order in which
            // function arguments are evaluated, and the parcel must be read in order.
            const auto api = ReadInt(data);
            const auto package = ReadString(data).value_or("");
            const auto type = ReadString(data).value_or("");
            reply.WriteNoException();
            reply.Write(Kind::Int, Check(api, package, type));
            break;
        }
        case 2: GetSkuDetails(data, reply); break;
        case 3: GetBuyIntent(data, reply); break;
        case 4: GetPurchases(data, reply); break;
        case 5: {
            const auto api = ReadInt(data);
            const auto package = ReadString(data).value_or("");
            const auto token = ReadString(data).value_or("");
            // This request carries no type, so the only supported one is filled in to share the
            // same check.
            std::int32_t response = Check(api, package, "inapp");
            if (response == kOk) response = Consume(token);
            reply.WriteNoException();
            reply.Write(Kind::Int, response);
            break;
        }
    }
    return true;
}

void BillingService::GetSkuDetails(Parcel& data, Parcel& reply) {
    const auto api = ReadInt(data);
    const auto package = ReadString(data).value_or("");
    const auto type = ReadString(data).value_or("");
    std::map<std::string, Datum> request;
    // Without a bundle the request map stays empty, and the missing id list below is answered as a
    // developer error.
    if (ReadInt(data) != 0) request = data.Read(Kind::Bundle).bundle;
    if (const auto response = Check(api, package, type); response != kOk) return ReplyCode(reply, response);
    auto ids = request.find("ITEM_ID_LIST");
    if (ids == request.end() || !std::holds_alternative<std::vector<std::string>>(ids->second))
        return ReplyCode(reply, kDeveloperError);
    const auto& list = std::get<std::vector<std::string>>(ids->second);
    if (list.size() > 20) return ReplyCode(reply, kDeveloperError);
    std::vector<std::string> details;
    // Details follow the order of the request, and unknown ids are skipped without an error, so
    // the answer can be shorter than the list.
    for (const auto& id : list)
        if (const auto* product = Catalogue().Find(id)) details.push_back(StoreCatalogue::DetailsJson(*product));
    ReplyBundle(reply, {{"RESPONSE_CODE", kOk}, {"DETAILS_LIST", details}});
}

void BillingService::GetBuyIntent(Parcel& data, Parcel& reply) {
    const auto api = ReadInt(data);
    const auto package = ReadString(data).value_or("");
    const auto sku = ReadString(data).value_or("");
    const auto type = ReadString(data).value_or("");
    const auto payload = ReadString(data).value_or("");
    if (const auto response = Check(api, package, type); response != kOk) return ReplyCode(reply, response);
    if (!Catalogue().Find(sku)) return ReplyCode(reply, kItemUnavailable);
    LoadLedger();
    for (const auto& p : owned_)
        if (p.productId == sku) return ReplyCode(reply, kItemAlreadyOwned);
    // The intent holds the service weakly: it does not keep the store alive, and starting it after
    // the store is gone does nothing. weak_from_this needs the service to be owned by a
    // shared_ptr.
    std::weak_ptr<Object> self = weak_from_this();
    auto sender = std::make_shared<IntentSender>([self, sku, payload](std::int32_t requestCode) {
        if (auto service = std::static_pointer_cast<BillingService>(self.lock()))
            service->StartBuy(sku, payload, requestCode);
    });
    ReplyBundle(reply, {{"RESPONSE_CODE", kOk}, {"BUY_INTENT", ObjPtr(std::make_shared<PendingIntent>(sender))}});
}

void BillingService::GetPurchases(Parcel& data, Parcel& reply) {
    const auto api = ReadInt(data);
    const auto package = ReadString(data).value_or("");
    const auto type = ReadString(data).value_or("");
    const auto token = ReadString(data).value_or("");
    if (const auto response = Check(api, package, type); response != kOk) return ReplyCode(reply, response);
    // The continuation token is the offset of the next page, as this store wrote it.
    std::size_t start = 0;
    if (!token.empty()) {
        // Digits only and at most nine of them: the largest, 999999999, fits an unsigned long, so
        // std::stoul cannot throw.
        if (token.find_first_not_of("0123456789") != std::string::npos || token.size() > 9)
            return ReplyCode(reply, kDeveloperError);
        start = std::stoul(token);
    }
    LoadLedger();
    // An offset equal to the count is accepted and gives an empty last page, as can happen when a
    // purchase is consumed between two pages.
    if (start > owned_.size()) return ReplyCode(reply, kDeveloperError);
    // With 3 purchases and pages of 2, the first call covers 0 to 1 and returns the token "2"; the
    // second starts at 2, ends at 3 and returns no token.
    const std::size_t end = std::min(owned_.size(), start + static_cast<std::size_t>(pageSizeOverride_ > 0 ? pageSizeOverride_ : Catalogue().purchasesPageSize()));
    std::vector<std::string> items, dataList, signatures;
    for (std::size_t i = start; i < end; ++i) {
        items.push_back(owned_[i].productId);
        dataList.push_back(owned_[i].data);
        signatures.push_back(owned_[i].signature);
    }
    std::map<std::string, Datum> answer{{"RESPONSE_CODE", kOk},
                                        {"INAPP_PURCHASE_ITEM_LIST", items},
                                        {"INAPP_PURCHASE_DATA_LIST", dataList},
                                        {"INAPP_DATA_SIGNATURE_LIST", signatures}};
    if (end < owned_.size()) answer["INAPP_CONTINUATION_TOKEN"] = std::to_string(end);
    ReplyBundle(reply, std::move(answer));
}

std::int32_t BillingService::Consume(const std::string& token) {
    LoadLedger();
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const Purchase& p) { return p.purchaseToken == token; });
    // An empty token is refused outright, whatever the ledger holds.
    if (token.empty() || it == owned_.end()) return kItemNotOwned;
    const Purchase removed = *it;
    const auto index = it - owned_.begin();
    owned_.erase(it);
    if (!SaveLedger()) {
        // Puts the purchase back at its old position, because paging and owned() depend on the
        // order.
        owned_.insert(owned_.begin() + index, removed);
        return kError;
    }
    return kOk;
}

void BillingService::StartBuy(const std::string& sku, const std::string& payload, std::int32_t requestCode) {
    BuyDialog dialog;
    // If the catalogue no longer has the product, the dialog shows the id as title and no price.
    BuyRequest request{sku, sku, ""};
    {
        std::lock_guard lock(mutex_);
        dialog = dialog_;
        if (const auto* product = Catalogue().Find(sku)) request = {sku, product->title, product->price};
        StartKeys();  // made while the dialog is open, for the purchase's signature
    }
    // From here on the lock must be free: a dialog may answer before it returns, and FinishBuy
    // locks the same non-recursive mutex.
    if (!dialog) return FinishBuy(sku, payload, requestCode, false);
    std::weak_ptr<Object> self = weak_from_this();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    dialog(request, [self, sku, payload, requestCode, answered](bool buy) {
        if (answered->exchange(true)) return;  // a dialog answers once
        if (auto service = std::static_pointer_cast<BillingService>(self.lock()))
            service->FinishBuy(sku, payload, requestCode, buy);
    });
}

// Posts one result message whatever the outcome. Only a cancel changes "result"; an owned product
// or a failure keeps kResultOk and is told apart by RESPONSE_CODE.
void BillingService::FinishBuy(const std::string& sku, const std::string& payload, std::int32_t requestCode, bool buy) {
    nlohmann::ordered_json result{{"request", requestCode}, {"result", context::kResultOk}, {"data", nlohmann::ordered_json::object()}};
    auto& extras = result["data"];
    if (!buy) {
        result["result"] = context::kResultCanceled;
        extras["RESPONSE_CODE"] = kUserCanceled;
    } else {
        std::lock_guard lock(mutex_);
        LoadLedger();
        // Checked again although GetBuyIntent did so, because two intents for one product can be
        // handed out before either is bought.
        const bool owned = std::any_of(owned_.begin(), owned_.end(), [&](const Purchase& p) { return p.productId == sku; });
        if (owned) {
            extras["RESPONSE_CODE"] = kItemAlreadyOwned;
        } else {
            try {
                const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
                Purchase purchase;
                purchase.productId = sku;
                purchase.purchaseToken = RandomHex(24);
                nlohmann::ordered_json data{{"orderId", "SIM." + RandomHex(8)},
                                            {"packageName", packageName_},
                                            {"productId", sku},
                                            {"purchaseTime", now},
                                            {"purchaseState", 0},
                                            {"developerPayload", payload},
                                            {"purchaseToken", purchase.purchaseToken}};
                // The text is made once, and this same string is signed, stored and returned.
                // Writing the JSON anew could change its bytes and break the signature.
                purchase.data = data.dump();
                // Signing comes before the ledger is touched, so a missing key ends in kError with
                // nothing to undo.
                purchase.signature = Keys().Sign(purchase.data);
                owned_.push_back(purchase);
                if (SaveLedger()) {
                    extras["RESPONSE_CODE"] = kOk;
                    extras["INAPP_PURCHASE_DATA"] = purchase.data;
                    extras["INAPP_DATA_SIGNATURE"] = purchase.signature;
                } else {
                    owned_.pop_back();
                    extras["RESPONSE_CODE"] = kError;
                }
            } catch (const std::exception&) {
                extras["RESPONSE_CODE"] = kError;
            }
        }
    }
    // Posted after the lock is released, on the cancel path as well as the buy path.
    engine::PostMessage("Global", "OnActivityResult", result.dump());
}

}  // namespace platform
