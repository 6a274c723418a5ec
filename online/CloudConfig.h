#pragma once

#include "online/BriskoHttp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DownloadCache;

/// The game's remote configuration: a signed JSON document fetched through the
/// download cache "config" and kept there between launches. It names the replay
/// upload and fetch address templates, the user-id service, the update answer, the
/// photo-mode share text and the address of the next document. Main thread only;
/// the asynchronous operations answer through callbacks.
class CloudConfig {
public:
    using Ptr = std::shared_ptr<CloudConfig>;
    using ConfigCallback = std::function<void(Ptr)>;
    using TextCallback = std::function<void(std::optional<std::string>)>;

    static constexpr const char* DOWNLOAD_CACHE_NAME = "config";
    static constexpr const char* MASTER_CACHEFILE_NAME = "master";
    static constexpr const char* UPDATE_CACHEFILE_NAME = "update";
    static constexpr const char* USER_CACHEFILE_NAME = "user_id";
    static constexpr const char* DEFAULT_MAIN_URI = "https://config.zorbiskater.example/skater/master.json";

    bool valid = false;
    std::optional<std::string> uri;
    std::optional<std::string> updateRequiredUri;
    std::optional<std::string> replaySubmitUri;
    std::optional<std::string> replayFetchUri;
    bool replaySubmitRequiresUserId = false;
    bool replayFetchRequiresUserId = false;
    std::optional<std::string> userIdUri;
    std::optional<std::string> imageShareText;
    HttpTime expiry = BriskoHttp::MinDate;  ///< of the cached document

    /// Builds a document from a signed text; `valid` tells whether it took.
    explicit CloudConfig(const std::optional<std::string>& signedText);

    /// The current document, from the cache or refreshed as needed (may answer none).
    static void GetCurrent(ConfigCallback callback);
    /// Fetches the document anew; answers the new one, else the previous one, else none.
    static void Refresh(ConfigCallback callback);
    /// The current UTC time is at or after the current document's expiry.
    [[nodiscard]] static bool HasExpired();
    static void CheckUpdateRequired(std::function<void(bool shouldUpdate)> callback);
    /// The replay upload address for a replay of `length` bytes with MD5 `md5Raw`.
    static void GetReplaySubmitUri(std::int64_t length, std::vector<std::uint8_t> md5Raw, TextCallback callback);
    /// The address of the shared replay `replayId`.
    static void GetReplayFetchUri(std::string replayId, TextCallback callback);
    /// The photo-mode share text of the current document; never fetches.
    [[nodiscard]] static std::optional<std::string> GetImageShareText();

    /// The user id: kept, cached, or fetched once from the user-id service.
    void GetUserId(TextCallback callback) const;
    /// Address builders; none without a template, or when the result is no https address.
    [[nodiscard]] std::optional<std::string> BuildReplaySubmitUri(const std::optional<std::string>& uid,
                                                                  std::int64_t length,
                                                                  const std::vector<std::uint8_t>& md5Raw) const;
    [[nodiscard]] std::optional<std::string> BuildReplayFetchUri(const std::optional<std::string>& uid,
                                                                 const std::string& replayId) const;

    /// Address of the first document; tests point it at their own server.
    static std::string mainUri;
    /// Forgets the current document, the user id and the cache object, as a new launch would.
    static void Reset();
    /// The "config" cache, created on first use.
    static DownloadCache& Cache();

private:
    static Ptr& current();
    static std::optional<std::string>& user_id();
};
