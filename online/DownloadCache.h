#pragma once

#include "online/BriskoHttp.h"
#include "online/DownloadCacheFileInfo.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

/// A named folder of downloaded files with an index of their HTTP metadata.
///
/// Answers from the folder while a stored copy is fresh, revalidates a stale copy
/// with a conditional GET, shares one download between requests for the same entry,
/// fetches byte ranges, and falls back to the stored copy when the network fails.
/// Per entry n the folder holds "n.data" (the body as received) and "n.info" (its
/// metadata as JSON). Main thread only; every answer comes through a callback, some
/// inside the call.
class DownloadCache {
public:
    using CacheFileInfo = DownloadCacheFileInfo;
    using Bytes = std::vector<std::uint8_t>;
    using BytesCallback = std::function<void(std::optional<Bytes>)>;
    using TextCallback = std::function<void(std::optional<std::string>)>;
    using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;

    static constexpr const char* DATA_FILE_EXT = ".data";
    static constexpr const char* RESOURCE_URI_PROTOCOL = "res:";

    /// The folder is "<root>/<name>/", root the app's cache folder when
    /// `useTemporaryCache`, else its files folder. `capacity` below 1 means no limit.
    /// Throws std::invalid_argument for a name that is empty or not a plain folder name.
    DownloadCache(std::string name, bool useTemporaryCache, int capacity, bool encrypt);
    /// Fetches still in flight finish without answering.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    /// "res:<name>" answers the text resource's bytes; other URIs go through the cache
    /// under the URI's hash.
    void FetchBytes(const std::string& uri, BytesCallback onCompletion);
    void FetchBytes(const std::string& filename, const std::string& uri, BytesCallback onCompletion);
    /// Bytes `rangeStart`..`rangeEnd` inclusive (both 0: whole file; end 0: to the end).
    /// An empty `filename` is replaced by the URI's hash.
    void FetchBytes(std::string filename, const std::string& uri, std::int32_t rangeStart, std::int32_t rangeEnd,
                    BytesCallback onCompletion);
    void FetchText(const std::string& uri, TextCallback onCompletion);
    void FetchText(const std::string& filename, const std::string& uri, TextCallback onCompletion);
    /// No network: the stored text of a whole-file entry, else none. Leaves the LRU order alone.
    void FetchCachedText(const std::string& filename, TextCallback onCompletion);
    /// "res:<name>" answers the sprite resource (on a later frame); other URIs go through the
    /// cache under the URI's hash.
    void FetchSprite(const std::string& uri, SpriteCallback onCompletion);
    /// A picture through the cache, decoded into a new texture and answered as a sprite over
    /// all of it; a texture decoded earlier for the URI is reused while something still holds
    /// it. Bytes that are no PNG or JPEG answer null.
    void FetchSprite(const std::string& filename, const std::string& uri, SpriteCallback onCompletion);
    /// A new texture decoded from PNG or JPEG bytes and a sprite over it; null for other bytes.
    [[nodiscard]] static std::shared_ptr<engine::Sprite> LoadSprite(const Bytes& bytes);
    /// A sprite over the whole texture (rectangle 0, 0, width, height), pivot (0, 0).
    [[nodiscard]] static std::shared_ptr<engine::Sprite> CreateSprite(std::shared_ptr<engine::Texture2D> texture);
    /// Loads the sprite resource named by the URI without "res:" asynchronously and answers it
    /// once loaded (through `Global::After`), null when it is missing.
    static void LoadFromResources(const std::string& uri, SpriteCallback onCompletion);

    [[nodiscard]] CacheFileInfo* GetFileInfo(const std::string& filename);
    [[nodiscard]] std::string GetPath(const std::string& filename) const;
    [[nodiscard]] int FileCount() const { return static_cast<int>(filesDict_.size()); }
    [[nodiscard]] std::vector<std::string> FileNames() const;
    /// Marks an entry most recently used, creating it (and trimming the cache) when missing.
    CacheFileInfo& SetFileUsed(const std::string& name);
    /// Removes the entry and both its files (file errors are ignored).
    void RemoveFile(const std::string& name);
    /// Copies `origin` over the entry's data file (dropping its metadata) and marks it used.
    void CopyFrom(const std::string& filename, const std::string& origin);
    /// Copies the entry's data file to `dest` and marks it used.
    void CopyTo(const std::string& filename, const std::string& dest);
    /// Creates the folder when missing; false on failure.
    [[nodiscard]] bool EnsureDirectory() const;

    [[nodiscard]] const std::string& cachePath() const { return cachePath_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    /// 32 lower-case hex digits of the MD5 of the URI's UTF-8 bytes.
    [[nodiscard]] static std::string GetHashFromUri(const std::string& uri);
    [[nodiscard]] static bool IsResourceUri(const std::string& uri);
    /// Whether an entry name from outside can name a file inside the folder: 1 to 128
    /// characters of letters, digits, '-', '_' and '.', not starting with '.'.
    [[nodiscard]] static bool IsValidEntryName(const std::string& name);

    /// Called with an entry's data path just before the entry is removed.
    std::function<void(const std::string&)> onRemoveFile;

    // The caching rule, exposed for its tests.
    /// Directives by lower-cased name; throws std::invalid_argument on an empty or lone-quote value.
    [[nodiscard]] static std::map<std::string, std::optional<std::string>> ParseCacheControl(const std::string& value);
    enum class Verdict { Store, Drop, Unstored };
    /// Applies the response's caching headers to `info` (a copy of the old entry or a new
    /// one). Throws when the headers cannot be evaluated.
    [[nodiscard]] static Verdict EvaluateResponse(const BriskoHttp::Response& response, const std::string& uri,
                                                  HttpTime now, CacheFileInfo& info);

private:
    using Completion = std::function<void(BriskoHttp* http, bool useCached)>;
    struct Waiter {
        std::string uri;
        std::int32_t rangeStart;
        std::int32_t rangeEnd;
        Completion onCompletion;
    };
    struct PendingRequest {
        BriskoHttp::Ptr http;
        std::string uri;
        std::int32_t rangeStart = 0;
        std::int32_t rangeEnd = 0;
        std::vector<Completion> onCompletion;  ///< requesters of the same address and range
        std::vector<Waiter> others;            ///< requests for another address or range, run afterwards
    };

    void Init();
    void Clean();
    void FetchToCache(const std::string& filename, const std::string& uri, std::int32_t rangeStart,
                      std::int32_t rangeEnd, Completion onCompletion);
    void HandleResponse(const std::string& filename, BriskoHttp& http, bool existed, bool cacheCanSatisfy);
    /// Stores data then metadata; false (and no entry) when the data cannot be written.
    bool StoreEntry(const CacheFileInfo& info, const BriskoHttp& http);
    void SaveMeta(const CacheFileInfo& info) const;
    void LoadMeta(CacheFileInfo& info) const;
    static bool IsValidPartial(const BriskoHttp& http);
    static HttpTime Now();

    std::string name_;
    std::string cachePath_;
    int capacity_;
    bool encrypted_;
    std::optional<std::list<std::string>> filesLru_;
    std::map<std::string, std::unique_ptr<CacheFileInfo>> filesDict_;
    std::map<std::string, PendingRequest> pendingFetches_;
    /// Textures decoded by `FetchSprite`, by URI, not kept alive by the cache.
    std::map<std::string, std::weak_ptr<engine::Texture2D>> textureCache_;
};
