/*
 * Turns a cache entry's HTTP metadata into JSON text and back, and answers from it whether the
 * stored copy is stale and whether it covers a byte range. Writing skips unset fields, and reading
 * leaves a field as it was when its key is absent, so the text is meant to be read into a fresh
 * object. Range ends are inclusive, and an end of 0 stands for the last byte, which can be
 * resolved only from a known length.
 */
#include "online/DownloadCacheFileInfo.h"

#include <algorithm>

#include <nlohmann/json.hpp>

std::string DownloadCacheFileInfo::ToJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (!uri.empty()) {
        j["uri"] = uri;
    }
    if (responseUri) {
        j["responseUri"] = *responseUri;
    }
    if (!contentType.empty()) {
        j["contentType"] = contentType;
    }
    // The key's presence is what marks the entry as expiring when it is read back, so a
    // never-stale entry must not write one.
    if (bExpires) {
        j["expires"] = BriskoHttp::DateString(expiry);
    }
    if (etag) {
        j["etag"] = *etag;
    }
    if (lastModified > BriskoHttp::MinDate) {
        j["lastModified"] = BriskoHttp::DateString(lastModified);
    }
    if (length != 0) {
        j["length"] = length;
    }
    if (partialStart != 0) {
        j["partialStart"] = partialStart;
    }
    if (partialEnd != 0) {
        j["partialEnd"] = partialEnd;
    }
    return j.dump();
}

void DownloadCacheFileInfo::FromJson(const std::string& json)
{
    // With exceptions turned off, malformed text yields a discarded value, which is no object, so
    // nothing is changed.
    const auto j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) {
        return;
    }
    // Both helpers return true for an absent key and false for a wrong type, so the chains below
    // pass over gaps and stop at a bad value. Fields read before that keep their new values.
    auto text = [&](const char* key, auto&& set) {
        auto it = j.find(key);
        if (it == j.end()) {
            return true;
        }
        if (!it->is_string()) {
            return false;
        }
        set(it->get<std::string>());
        return true;
    };
    auto int32 = [&](const char* key, std::int32_t& out) {
        auto it = j.find(key);
        if (it == j.end()) {
            return true;
        }
        if (!it->is_number_integer()) {
            return false;
        }
        out = static_cast<std::int32_t>(it->get<std::int64_t>());
        return true;
    };
    if (!text("uri", [&](std::string v) { uri = std::move(v); }) ||
        !text("responseUri", [&](std::string v) { responseUri = std::move(v); }) ||
        !text("contentType", [&](std::string v) { contentType = std::move(v); })) {
        return;
    }
    if (auto it = j.find("expires"); it != j.end()) {
        // Set before the value is looked at: if it is neither string nor integer, a fresh object
        // keeps MinDate and counts as stale, not as never stale.
        bExpires = true;
        if (it->is_string()) {
            (void)BriskoHttp::TryParseDate(it->get<std::string>(), expiry);
        } else if (it->is_number_integer()) {
            // File time: 100-ns ticks since 1601-01-01 UTC. The difference is taken in 128 bits
            // (a tick count near the 64-bit ends would overflow), and the date held to what
            // HTTP can write.
            constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;
            const auto ticks = it->get<std::int64_t>();
            // For example, 116444736010000000 ticks give 1 second after the start of 1970.
            const auto seconds = static_cast<std::int64_t>((static_cast<__int128>(ticks) - kTicksTo1970) / 10000000);
            expiry = std::clamp(HttpTime(std::chrono::seconds(seconds)), BriskoHttp::MinDate, BriskoHttp::MaxDate);
        } else {
            return;
        }
    }
    if (!text("etag", [&](std::string v) { etag = std::move(v); }) ||
        !text("lastModified", [&](const std::string& v) { (void)BriskoHttp::TryParseDate(v, lastModified); })) {
        return;
    }
    if (!int32("length", length) || !int32("partialStart", partialStart)) {
        return;
    }
    (void)int32("partialEnd", partialEnd);
}

bool DownloadCacheFileInfo::HasExpired(HttpTime now) const
{
    return bExpires && now >= expiry;
}

bool DownloadCacheFileInfo::CanSatisfyRange(std::int32_t start, std::int32_t end) const
{
    if (IsWholeFile()) {
        return true;
    }
    if (start < 0 || end < 0) {
        return false;
    }
    // With bytes 100..199 stored and length 200, requests 150..0 and 150..500 both become 150..199
    // and fit. With length 1000, 150..0 becomes 150..999 and does not.
    if (end == 0) {
        if (length == 0) {
            return false;
        }
        end = length - 1;
    } else if (length > 0 && end >= length) {
        end = length - 1;
    }
    return partialStart <= start && start <= end && end <= partialEnd;
}

// Looks only at the total length, not at which bytes are stored. `end` may be rewritten even when
// the answer is false: length 100 with start 100 and end 0 sets `end` to 99, then fails.
bool DownloadCacheFileInfo::TryConvertRange(std::int32_t start, std::int32_t& end) const
{
    if (start < 0 || end < 0) {
        return false;
    }
    if (end == 0) {
        if (length == 0) {
            return false;
        }
        end = length - 1;
    } else if (length > 0 && end >= length) {
        end = length - 1;
    }
    return end >= start;
}
