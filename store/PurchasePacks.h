#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/DownloadCache.h"
#include "store/PurchasePack.h"

/// The registry of purchase packs: packs from signed JSON texts kept in the download cache
/// "PurchasePacks", then packs shipped under "<ResourceRoot>/Packs", in that order. Filled at
/// start-up before the store facade starts; main thread only.
class PurchasePacks {
public:
    using Pack = PurchasePack;
    using PackPtr = std::shared_ptr<const Pack>;

    /// Replaces the registry with the packs of the cache's entries; an entry that cannot be read,
    /// does not verify, is malformed or repeats an id is skipped. Also lets the profile find
    /// packs by product id.
    static void LoadAllFromCache();
    /// Adds the shipped packs, highest priority first; one whose id is taken is skipped.
    static void LoadAllFromResources();
    /// The pack of a signed text, or none when the text does not verify or is malformed.
    [[nodiscard]] static std::optional<Pack> ParsePack(const std::string& txt);
    /// Registers the pack; throws std::invalid_argument (changing nothing) when its id is taken.
    static void AddPack(const Pack& pack);
    static void RemovePack(const Pack& pack);
    /// Writes the pack's signed text into the cache under its product id.
    static void CachePack(const Pack& pack);
    static void UnCachePack(const Pack& pack);

    /// All packs in insertion order; the same list object until a pack is added or removed.
    [[nodiscard]] static const std::vector<PackPtr>& GetAllPacks();
    [[nodiscard]] static std::vector<PackPtr> GetAllValidPacks();
    [[nodiscard]] static std::vector<std::string> GetPackIDs();
    [[nodiscard]] static PackPtr GetPackFromPackProductID(const std::string& productID);
    /// The packs containing the item, in the order they took it; none when no pack does.
    [[nodiscard]] static std::optional<std::vector<PackPtr>> GetPacksFromBundledItemProductID(const std::string& itemProductId);

    /// The cache, made on first use.
    [[nodiscard]] static DownloadCache& fileCache();
    /// Forgets the registry and the cache object (tests).
    static void ResetForTests();

private:
    static inline std::unique_ptr<DownloadCache> fileCache_;
    static inline std::vector<PackPtr> packs;  // insertion order; ids unique
    static inline std::map<std::string, std::vector<PackPtr>> itemsInPacks;
    static inline std::optional<std::vector<PackPtr>> _cachedList;
};
