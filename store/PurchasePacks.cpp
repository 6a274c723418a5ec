/*
 * Keeps the registry of purchase packs and its two loaders. A cached text passes through ReadText,
 * ParsePack and AddPack, while a shipped asset goes through BuildPack and AddPack, so AddPack is
 * the one place where both loaders meet the rule that ids are unique. A registered pack is a
 * single shared object, reachable from the ordered list and from the index by item; AddPack and
 * RemovePack must change both and drop the copy that GetAllPacks hands out. Loading the cache
 * first clears everything, so the shipped packs have to be loaded after it.
 */
#include "store/PurchasePacks.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/GameData.h"
#include "core/Global.h"
#include "core/Ticks.h"
#include "engine/resources/Resources.h"
#include "online/BriskoKey.h"
#include "online/DownloadCache.h"
#include "online/Translation.h"
#include "store/PurchasePackObject.h"

namespace {

using nlohmann::json;

/// File times (100 ns since 1601-01-01 UTC) to ticks since 0001-01-01; the largest file time
/// the calendar holds is the end of the year 9999.
constexpr std::int64_t FILE_TIME_EPOCH = 504'911'232'000'000'000;
// This is the last value for which the sum below stays inside the calendar: with the epoch added
// it gives 3,155,378,975,999,999,999 ticks, which also fits a signed 64-bit integer.
constexpr std::int64_t MAX_FILE_TIME = 2'650'467'743'999'999'999;

// Throws std::invalid_argument for a date of the wrong type or range, which ParsePack turns into a
// refused pack. File time 0 becomes 504,911,232,000,000,000 ticks.
std::int64_t FileTimeToTicks(const json& v) {
    if (!v.is_number_integer()) throw std::invalid_argument("a pack date is not a whole number");
    const auto fileTime = v.get<std::int64_t>();
    // A JSON number can be unsigned and too large for the signed type, so it is compared in its
    // own type before the signed value is looked at.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(MAX_FILE_TIME))
        throw std::invalid_argument("a pack date is out of range");
    if (fileTime < 0 || fileTime > MAX_FILE_TIME) throw std::invalid_argument("a pack date is out of range");
    return fileTime + FILE_TIME_EPOCH;
}

// Reads in binary mode because the signature covers the exact bytes. A file that cannot be opened
// gives none, while an empty file gives an empty text.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

bool PurchasePack::isValid() const { return isValidOn(Ticks::NowUtc()); }

PurchasePack PurchasePackObject::BuildPack() const {
    PurchasePack pack;
    pack.productID = identifier;
    pack.productIDs = productsToUnlock;
    // An untitled pack is looked up by its own id. With a key such as "t9n:no.such.key", dropping
    // the first four characters leaves "no.such.key" to translate; a title without the prefix is
    // shown as written.
    if (title.empty()) pack.title = Translation::Get(identifier);
    else if (title.starts_with(Translation::KEY_PREFIX)) pack.title = Translation::Get(title.substr(4));
    else pack.title = title;
    // The raw text stays empty here, so a shipped pack carries nothing signed that CachePack could
    // write.
    return pack;
}

DownloadCache& PurchasePacks::fileCache() {
    if (!fileCache_) fileCache_ = std::make_unique<DownloadCache>("PurchasePacks", false, -1, false);
    return *fileCache_;
}

void PurchasePacks::LoadAllFromCache() {
    packs.clear();
    packs.reserve(static_cast<std::size_t>(fileCache().FileCount()));
    itemsInPacks.clear();
    _cachedList.reset();
    for (const auto& name : fileCache().FileNames()) {
        // The try stands inside the loop because AddPack throws for a repeated id; the first entry
        // with that id stays and the loop goes on.
        try {
            const auto text = ReadText(fileCache().GetPath(name));
            if (!text) continue;
            if (auto pack = ParsePack(*text)) AddPack(*pack);
        } catch (const std::exception&) {
            // one bad entry does not keep the others out
        }
    }
    // The lookup runs when the profile asks, not now, so packs added later, shipped ones included,
    // are found too. An id that is no pack gives none, which differs from a pack with an empty
    // item list.
    GameData::services.packProducts = [](const std::string& id) -> std::optional<std::vector<std::string>> {
        if (auto pack = GetPackFromPackProductID(id)) return pack->productIDs;
        return std::nullopt;
    };
}

void PurchasePacks::LoadAllFromResources() {
    std::vector<std::shared_ptr<PurchasePackObject>> assets;
    try {
        assets = engine::Resources::LoadAll<PurchasePackObject>(Global::ResourceRoot() + "/Packs");
    } catch (const std::exception&) {
        return;  // no shipped packs
    }
    // Being stable, the sort keeps packs of equal priority in the order the resources gave them.
    // The order matters for lookups and also for clashes, as the first pack to take an id keeps
    // it.
    std::stable_sort(assets.begin(), assets.end(),
                     [](const auto& a, const auto& b) { return a->priority > b->priority; });
    for (const auto& asset : assets) {
        try {
            AddPack(asset->BuildPack());
        } catch (const std::invalid_argument&) {
            // an id that is taken keeps its first pack; the rest still load
        }
    }
}

// Verification comes before parsing, so JSON that was not signed is never interpreted.
std::optional<PurchasePacks::Pack> PurchasePacks::ParsePack(const std::string& txt) {
    const auto body = BriskoKey::GetVerifiedString(txt);
    if (!body) return std::nullopt;
    // With exceptions switched off, malformed JSON yields a discarded value, which is no object
    // and fails the next test.
    const json root = json::parse(*body, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    const auto id = root.find("productID");
    const auto items = root.find("items");
    if (id == root.end() || !id->is_string() || items == root.end() || !items->is_array()) return std::nullopt;
    Pack pack;
    // The whole signed text is kept, not just the verified body, so that CachePack can write
    // something that verifies again at the next load.
    pack.raw = txt;
    pack.productID = id->get<std::string>();
    for (const auto& item : *items) {
        // One item of another type refuses the whole pack, whereas a title or description of
        // another type is merely left empty.
        if (!item.is_string()) return std::nullopt;
        pack.productIDs.push_back(item.get<std::string>());
    }
    if (auto t = root.find("title"); t != root.end() && t->is_string()) pack.title = t->get<std::string>();
    if (auto d = root.find("description"); d != root.end() && d->is_string()) pack.description = d->get<std::string>();
    const auto from = root.find("availableFrom");
    const auto to = root.find("availableTo");
    // A window needs both dates; one alone is ignored without being checked. When both are
    // present, a bad one refuses the pack rather than leaving it valid without limit.
    if (from != root.end() && to != root.end()) {
        try {
            pack.SetValidPeriod(FileTimeToTicks(*from), FileTimeToTicks(*to));
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    return pack;
}

void PurchasePacks::AddPack(const Pack& pack) {
    // The check precedes every change, so a refused pack leaves no trace in the list or in the
    // item index.
    if (GetPackFromPackProductID(pack.productID))
        throw std::invalid_argument("a purchase pack with the id " + pack.productID + " is already registered");
    auto shared = std::make_shared<const Pack>(pack);
    packs.push_back(shared);
    for (const auto& item : pack.productIDs) {
        auto& set = itemsInPacks[item];
        // A pack that names an item twice, such as {"x", "x"}, finds itself on the second pass and
        // is replaced in place, so each item lists a pack id once.
        auto same = std::find_if(set.begin(), set.end(), [&](const PackPtr& p) { return p->productID == pack.productID; });
        if (same != set.end()) *same = shared;
        else set.push_back(shared);
    }
    _cachedList.reset();
}

// Matches by product id but walks the items of the argument, so these must be the items the pack
// was registered with. The argument is read until the end and must outlive its removal from the
// registry; a temporary pointer from GetPackFromPackProductID does.
void PurchasePacks::RemovePack(const Pack& pack) {
    std::erase_if(packs, [&](const PackPtr& p) { return p->productID == pack.productID; });
    for (const auto& item : pack.productIDs) {
        auto it = itemsInPacks.find(item);
        if (it == itemsInPacks.end()) continue;
        std::erase_if(it->second, [&](const PackPtr& p) { return p->productID == pack.productID; });
        // Erasing the emptied entry is what lets GetPacksFromBundledItemProductID answer none
        // instead of an empty list.
        if (it->second.empty()) itemsInPacks.erase(it);
    }
    _cachedList.reset();
}

void PurchasePacks::CachePack(const Pack& pack) {
    if (!fileCache().EnsureDirectory()) return;
    std::ofstream out(fileCache().GetPath(pack.productID), std::ios::binary | std::ios::trunc);
    out << pack.raw;
    // Closing explicitly flushes the last bytes, so a failed write shows in the stream's state
    // before the entry is made.
    out.close();
    if (!out) return;  // a pack that could not be written is not entered
    (void)fileCache().SetFileUsed(pack.productID);
}

// Touches the cache only; a registered pack stays in the registry until RemovePack or the next
// load.
void PurchasePacks::UnCachePack(const Pack& pack) { fileCache().RemoveFile(pack.productID); }

const std::vector<PurchasePacks::PackPtr>& PurchasePacks::GetAllPacks() {
    // The copy is made only after a change. A reference obtained earlier must not be used once a
    // pack has been added or removed, as its list is destroyed then.
    if (!_cachedList) _cachedList = packs;
    return *_cachedList;
}

std::vector<PurchasePacks::PackPtr> PurchasePacks::GetAllValidPacks() {
    std::vector<PackPtr> valid;
    // The clock is read once, so every pack is judged at the same instant.
    const auto now = Ticks::NowUtc();
    for (const auto& p : GetAllPacks())
        if (p->isValidOn(now)) valid.push_back(p);
    return valid;
}

std::vector<std::string> PurchasePacks::GetPackIDs() {
    std::vector<std::string> ids;
    for (const auto& p : packs) ids.push_back(p->productID);
    return ids;
}

// Searches in insertion order. The returned pointer shares ownership, so the pack stays readable
// after it is removed.
PurchasePacks::PackPtr PurchasePacks::GetPackFromPackProductID(const std::string& productID) {
    for (const auto& p : packs)
        if (p->productID == productID) return p;
    return nullptr;
}

std::optional<std::vector<PurchasePacks::PackPtr>> PurchasePacks::GetPacksFromBundledItemProductID(
    const std::string& itemProductId) {
    const auto it = itemsInPacks.find(itemProductId);
    if (it == itemsInPacks.end()) return std::nullopt;
    return it->second;
}

void PurchasePacks::ResetForTests() {
    // Dropping the object makes the next fileCache call build a new one, which is how the tests
    // imitate a new launch over the same files.
    fileCache_.reset();
    packs.clear();
    itemsInPacks.clear();
    _cachedList.reset();
}
