// Loading rule texts from the resources, with the cache of older rule texts that replays of
// earlier versions of the street still name by their MD5.

#include "world/GenerationRules.h"

#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

namespace {

// Holds the texts of one folder at a time, keyed by MD5; folder is the full path they were loaded
// from.
struct RulesCache {
    std::string folder;
    std::unordered_map<std::string, std::string> textByHash;
};

RulesCache& Cache() {
    static RulesCache cache;
    return cache;
}

}  // namespace

// Writes text and hash only when the asset exists, so on false both keep what the caller had.
bool GenerationRules::GetContentsAndHashOfFile(std::string_view path, std::string& text, std::string& hash) {
    const auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return false;
    text = asset->text();
    hash = GetHashFromText(text);
    return true;
}

bool GenerationRules::GetContentsOfCachedRules(std::string& text, const std::string& hash,
                                               std::string_view cacheFolder) {
    RulesCache& cache = Cache();
    // Built once per folder of a resource root (tests move the root).
    const std::string folder = (engine::Resources::root() / std::string(cacheFolder)).string();
    if (cache.folder != folder) {
        cache.folder = folder;
        // Clearing first keeps texts from the previous folder from answering for the new one.
        cache.textByHash.clear();
        for (const auto& old : engine::Resources::LoadAll<engine::TextAsset>(cacheFolder))
            cache.textByHash.try_emplace(GetHashFromText(old->text()), old->text());
    }
    const auto it = cache.textByHash.find(hash);
    if (it == cache.textByHash.end()) return false;
    text = it->second;
    return true;
}

// Keeps the part before the last slash; a path without a slash gives "/Rules".
std::string GenerationRules::OldRulesFolderFor(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash)) + "/Rules";
}

// An empty hash or one equal to the current MD5 skips the cache. The comparison is exact, so a
// hash in uppercase digits matches nothing and the current text is used.
std::unique_ptr<GenerationRules> GenerationRules::FromResource(std::string_view path, std::string_view hash) {
    std::string text;
    std::string md5;
    if (!GetContentsAndHashOfFile(path, text, md5)) return nullptr;
    if (!hash.empty() && hash != md5) {
        std::string old;
        if (GetContentsOfCachedRules(old, std::string(hash), OldRulesFolderFor(path))) {
            text = std::move(old);
            md5 = std::string(hash);
        }
    }
    auto rules = std::make_unique<GenerationRules>(FromText(text));
    // In both cases md5 is the digest of the text just parsed, so it agrees with the hash FromText
    // recorded.
    rules->hash_ = md5;
    return rules;
}
