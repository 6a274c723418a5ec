/*
 * Obtains a signed JSON configuration and answers questions from it: whether an update is needed,
 * and which addresses submit or fetch a replay. `GetCurrent` tries the document in memory, then
 * the cached file, then a download by `Refresh`, and the other requests start from it. Text is
 * accepted only after `BriskoKey` verifies it and it parses as an object. The current document,
 * the user id and the cache are static and shared, and results arrive through callbacks, which may
 * get none.
 */
#include "online/CloudConfig.h"

#include "online/Base64Url.h"
#include "online/BriskoKey.h"
#include "online/DownloadCache.h"
#include "online/OnlineEnvironment.h"

#include <nlohmann/json.hpp>

namespace {

// Held by pointer so that `Reset` can destroy the cache and the next `Cache()` call builds a new
// one.
std::unique_ptr<DownloadCache>& CacheSlot()
{
    static std::unique_ptr<DownloadCache> cache;
    return cache;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // The search resumes behind the inserted text, so a replacement that contains `what` does not
    // loop: "a-a" with "a" to "aa" gives "aa-aa". `what` must not be empty, as an empty text
    // matches everywhere.
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size())) {
        text.replace(p, what.size(), with);
    }
    return text;
}

bool Contains(const std::optional<std::string>& text, const char* what)
{
    return text && text->find(what) != std::string::npos;
}

// Addresses that come from the document must stay on TLS.
std::optional<std::string> HttpsOnly(std::string uri)
{
    // The prefix must stand at position 0 and in lower case; otherwise the caller gets none
    // instead of an address.
    if (uri.rfind("https://", 0) != 0) {
        return std::nullopt;
    }
    return uri;
}

}  // namespace

std::string CloudConfig::mainUri = CloudConfig::DEFAULT_MAIN_URI;

CloudConfig::Ptr& CloudConfig::current()
{
    static Ptr doc;
    return doc;
}

std::optional<std::string>& CloudConfig::user_id()
{
    static std::optional<std::string> id;
    return id;
}

DownloadCache& CloudConfig::Cache()
{
    auto& cache = CacheSlot();
    if (!cache) {
        cache = std::make_unique<DownloadCache>(DOWNLOAD_CACHE_NAME, false, -1, true);
    }
    return *cache;
}

void CloudConfig::Reset()
{
    current().reset();
    user_id().reset();
    CacheSlot().reset();
}

// `valid` is set only once the signature and the JSON object are accepted, so callers must check
// it before they make the document current.
CloudConfig::CloudConfig(const std::optional<std::string>& signedText)
{
    const auto body = BriskoKey::GetVerifiedString(signedText);
    if (!body) {
        return;
    }
    const auto doc = nlohmann::json::parse(*body, nullptr, false);
    if (!doc.is_object()) {
        return;
    }
    valid = true;
    // A missing key leaves the field alone, while a key with a value that is no text clears it.
    auto read = [&](const char* key, std::optional<std::string>& field) {
        if (auto it = doc.find(key); it != doc.end()) {
            field = it->is_string() ? std::optional(it->get<std::string>()) : std::nullopt;
        }
    };
    read("uri", uri);
    read("updateRequired", updateRequiredUri);
    read("replaySubmit", replaySubmitUri);
    // Read after "replaySubmit" into the same field, so the newer key wins when both are there.
    // The fetch pair works the same way.
    read("replaySubmit2", replaySubmitUri);
    read("replayFetch", replayFetchUri);
    read("replayFetch2", replayFetchUri);
    read("getUserId", userIdUri);
    read("imageShareText", imageShareText);
    // Worked out after both keys are read, so the flag matches the address that won.
    replaySubmitRequiresUserId = Contains(replaySubmitUri, "${user_id}");
    replayFetchRequiresUserId = Contains(replayFetchUri, "${user_id}");
    // The expiry comes from the cache's record of the master file, not from the signed text.
    if (const auto* info = Cache().GetFileInfo(MASTER_CACHEFILE_NAME)) {
        expiry = info->expiry;
    }
}

bool CloudConfig::HasExpired()
{
    // No document counts as expired, and so does the exact moment of expiry.
    return !current() || OnlineEnvironment::Get().UtcNow() >= current()->expiry;
}

void CloudConfig::GetCurrent(ConfigCallback callback)
{
    (void)Cache();
    if (current()) {
        if (HasExpired()) {
            return Refresh(std::move(callback));
        }
        return callback(current());
    }
    Cache().FetchCachedText(MASTER_CACHEFILE_NAME, [callback](std::optional<std::string> text) {
        if (text) {
            auto doc = std::make_shared<CloudConfig>(text);
            if (doc->valid) {
                current() = doc;
                // Starts over with the document in memory, which adds the expiry check. A cached
                // document that is out of date thus still gives `Refresh` its "uri" and remains
                // the answer if the download fails.
                return GetCurrent(callback);
            }
        }
        Refresh(callback);
    });
}

void CloudConfig::Refresh(ConfigCallback callback)
{
    // The current document may move later downloads to its own "uri"; `mainUri` serves while there
    // is none.
    const std::string address = current() && current()->uri && !current()->uri->empty() ? *current()->uri : mainUri;
    // No server configured: there is no document to fetch, and the answer comes at once.
    if (address.empty()) {
        return callback(current());
    }
    Cache().FetchText(MASTER_CACHEFILE_NAME, address, [callback](std::optional<std::string> text) {
        if (text) {
            auto doc = std::make_shared<CloudConfig>(text);
            if (doc->valid) {
                current() = doc;
            }
        }
        // After a failed download or a rejected text this is the earlier document, perhaps
        // expired, or null if there was none.
        callback(current());
    });
}

void CloudConfig::CheckUpdateRequired(std::function<void(bool)> shouldUpdate)
{
    GetCurrent([shouldUpdate](Ptr doc) {
        if (!doc || !doc->updateRequiredUri || doc->updateRequiredUri->empty()) {
            return shouldUpdate(false);
        }
        // The field holds either the word "true", which settles the matter without a download, or
        // an address to ask.
        if (*doc->updateRequiredUri == "true") {
            return shouldUpdate(true);
        }
        Cache().FetchText(UPDATE_CACHEFILE_NAME, *doc->updateRequiredUri, [shouldUpdate](std::optional<std::string> a) {
            if (!a || *a == "false") {
                return shouldUpdate(false);
            }
            if (*a == "true") {
                return shouldUpdate(true);
            }
            // Other answers must be a JSON list of versions that need no update. Text that is no
            // list asks for none.
            const auto list = nlohmann::json::parse(*a, nullptr, false);
            if (!list.is_array()) {
                return shouldUpdate(false);
            }
            const auto& env = OnlineEnvironment::Get();
            const std::string onPlatform = env.platformName + " " + env.appVersion;
            for (const auto& item : list) {
                // An entry that is no text is compared in its JSON form, so the number 2 matches
                // the version "2". For version "1.4" on a platform named "P", both "1.4" and "P
                // 1.4" match.
                const std::string version = item.is_string() ? item.get<std::string>() : item.dump();
                if (version == env.appVersion || version == onPlatform) {
                    return shouldUpdate(false);
                }
            }
            // The running version is not in the list; an empty list therefore asks every version
            // to update.
            shouldUpdate(true);
        });
    });
}

void CloudConfig::GetReplaySubmitUri(std::int64_t length, std::vector<std::uint8_t> md5Raw, TextCallback callback)
{
    GetCurrent([length, md5Raw, callback](Ptr doc) {
        if (!doc) {
            return callback(std::nullopt);
        }
        if (!doc->replaySubmitRequiresUserId) {
            return callback(doc->BuildReplaySubmitUri(std::nullopt, length, md5Raw));
        }
        // Capturing `doc` keeps this document alive until the id arrives, even if a refresh or
        // `Reset` replaces the current one meanwhile.
        doc->GetUserId([doc, length, md5Raw, callback](std::optional<std::string> uid) {
            callback(doc->BuildReplaySubmitUri(uid, length, md5Raw));
        });
    });
}

void CloudConfig::GetReplayFetchUri(std::string replayId, TextCallback callback)
{
    GetCurrent([replayId, callback](Ptr doc) {
        if (!doc) {
            return callback(std::nullopt);
        }
        if (!doc->replayFetchRequiresUserId) {
            return callback(doc->BuildReplayFetchUri(std::nullopt, replayId));
        }
        doc->GetUserId([doc, replayId, callback](std::optional<std::string> uid) {
            callback(doc->BuildReplayFetchUri(uid, replayId));
        });
    });
}

std::optional<std::string> CloudConfig::GetImageShareText()
{
    // Reads just what is in memory: it starts no download and does not look at the expiry.
    return current() ? current()->imageShareText : std::nullopt;
}

std::optional<std::string> CloudConfig::BuildReplaySubmitUri(const std::optional<std::string>& uid,
                                                             std::int64_t length,
                                                             const std::vector<std::uint8_t>& md5Raw) const
{
    if (!replaySubmitUri) {
        return std::nullopt;
    }
    // A missing user id becomes an empty value rather than a failure. With a length of 120,
    // "n=${length}" turns into "n=120".
    std::string out = ReplaceAll(*replaySubmitUri, "${user_id}", Base64Url::EscapeUriValue(uid.value_or("")));
    out = ReplaceAll(out, "${length}", std::to_string(length));
    out = ReplaceAll(out, "${md5}", Base64Url::Encode(md5Raw));
    // Checked on the finished text, after the placeholders are filled in.
    return HttpsOnly(std::move(out));
}

std::optional<std::string> CloudConfig::BuildReplayFetchUri(const std::optional<std::string>& uid,
                                                            const std::string& replayId) const
{
    if (!replayFetchUri) {
        return std::nullopt;
    }
    std::string out = ReplaceAll(*replayFetchUri, "${user_id}", Base64Url::EscapeUriValue(uid.value_or("")));
    out = ReplaceAll(out, "${replay_id}", Base64Url::EscapeUriValue(replayId));
    return HttpsOnly(std::move(out));
}

void CloudConfig::GetUserId(TextCallback callback) const
{
    if (user_id() && !user_id()->empty()) {
        return callback(user_id());
    }
    // Copied so that the callback below does not depend on this object still existing.
    const auto idUri = userIdUri;
    Cache().FetchCachedText(USER_CACHEFILE_NAME, [idUri, callback](std::optional<std::string> cached) {
        if (cached) {
            user_id() = cached;
            return callback(user_id());
        }
        // No cached id and no address to ask: the caller gets none.
        if (!idUri || idUri->empty()) {
            return callback(std::nullopt);
        }
        const auto& env = OnlineEnvironment::Get();
        std::string address = ReplaceAll(*idUri, "${device_id}", Base64Url::EscapeUriValue(env.deviceId));
        address = ReplaceAll(address, "${country_code}", Base64Url::EscapeUriValue(env.countryCode));
        Cache().FetchText(USER_CACHEFILE_NAME, address, [callback](std::optional<std::string> id) {
            // A failed request stores none, so the next call tries the cache and the address
            // again.
            user_id() = id;
            callback(user_id());
        });
    });
}
