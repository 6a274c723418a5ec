// The caching rule: which responses a DownloadCache keeps and for how long.
#include "online/DownloadCache.h"

#include <stdexcept>

using namespace std::chrono;

namespace {

std::string TrimLower(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return {};
    }
    std::string out = s.substr(b, s.find_last_not_of(" \t") - b + 1);
    for (auto& c : out) {
        // The cast matters because tolower is undefined for negative values, which bytes above 127
        // can be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool ParseInt32(const std::string& text, std::int32_t& out)
{
    // At most ten digits keeps stoll from overflowing, and digits only rules out signs and blanks.
    // The check below then refuses 2147483648 but lets 2147483647 through; `out` is written only
    // on success.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long long v = std::stoll(text);
    if (v > INT32_MAX) {
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

std::map<std::string, std::optional<std::string>> DownloadCache::ParseCacheControl(const std::string& value)
{
    std::map<std::string, std::optional<std::string>> directives;
    std::size_t pos = 0;
    // `pos` equal to the size still yields one last, empty part, as after a trailing comma; size +
    // 1 ends the loop. "Public, max-age=60" gives "public" without a value and "max-age" with
    // "60".
    while (pos <= value.size()) {
        const auto comma = value.find(',', pos);
        const std::string part = TrimLower(value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        pos = comma == std::string::npos ? value.size() + 1 : comma + 1;
        const auto eq = part.find('=');
        if (eq == std::string::npos) {
            directives[part] = std::nullopt;
            continue;
        }
        std::string v = part.substr(eq + 1);
        if (v.empty() || v == "\"") {
            throw std::invalid_argument("malformed Cache-Control directive: " + part);
        }
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
            v = v.substr(1, v.size() - 2);
        }
        directives[part.substr(0, eq)] = v;
    }
    return directives;
}

// Works in two halves: the headers are judged first, and `info` is written only after the last
// Drop, Unstored or throw. A caller's copy is therefore unchanged unless the verdict is Store.
DownloadCache::Verdict DownloadCache::EvaluateResponse(const BriskoHttp::Response& response, const std::string& uri,
                                                       HttpTime now, CacheFileInfo& info)
{
    HttpTime base;
    // max-age counts from the server's own date where there is a readable one, else from the local
    // clock.
    if (!BriskoHttp::TryParseDate(response.Header("date"), base)) {
        base = now;
    }
    HttpTime expiry = BriskoHttp::MinDate;
    bool mayExpire = true;
    bool explicitly = false;
    bool maxAge = false;

    if (const std::string cc = response.Header("cache-control"); !cc.empty()) {
        const auto d = ParseCacheControl(cc);
        // Either word permits storing even without a lifetime. The expiry then stays at MinDate,
        // so the entry is stale from the start unless "immutable" is present.
        explicitly = d.count("public") != 0 || d.count("private") != 0;
        if (auto it = d.find("max-age"); it != d.end()) {
            explicitly = true;
            maxAge = true;
            const std::string n = it->second.value_or("");
            // A missing or non-numeric max-age leaves the expiry at MinDate, yet still keeps
            // Expires from being used. Twenty digits can exceed 64 bits, in which case stoull
            // itself throws std::out_of_range.
            if (!n.empty() && n.size() <= 20 && n.find_first_not_of("0123456789") == std::string::npos) {
                const auto secs = std::stoull(n);
                // Compared with the room left before adding, so the sum cannot pass MaxDate.
                const auto room = static_cast<unsigned long long>((BriskoHttp::MaxDate - base).count());
                if (secs > room) {
                    throw std::out_of_range("expiry beyond the largest date");
                }
                expiry = base + seconds(static_cast<long long>(secs));
            }
        }
        // These outrank the permissions above: "public, max-age=60, no-cache" is dropped.
        if (d.count("no-cache") != 0 || d.count("must-revalidate") != 0 || d.count("no-store") != 0) {
            return Verdict::Drop;
        }
        // "immutable" makes the entry never stale but does not permit storing by itself, so alone
        // it is dropped just below. A readable Expires date, used when there is no max-age,
        // replaces this choice.
        mayExpire = d.count("immutable") == 0;
        if (!maxAge && !explicitly) {
            return Verdict::Drop;
        }
    }
    if (!maxAge) {
        const std::string expires = response.Header("expires");
        if (expires.empty()) {
            if (!explicitly) {
                return Verdict::Drop;
            }
            expiry = BriskoHttp::MinDate;
        } else if (HttpTime when; BriskoHttp::TryParseDate(expires, when)) {
            expiry = when;
            // A date 365 days or more ahead counts as never stale; one 364 days ahead still
            // expires.
            mayExpire = expiry < now + days(365);
        } else {
            expiry = BriskoHttp::MinDate;
        }
    }

    std::int32_t first = 0, last = 0, total = 0;
    if (response.statusCode == 206) {
        const std::string range = response.Header("content-range");
        if (range.rfind("bytes ", 0) != 0) {
            return Verdict::Unstored;
        }
        const auto dash = range.find('-', 6);
        const auto slash = dash == std::string::npos ? dash : range.find('/', dash);
        if (slash == std::string::npos) {
            return Verdict::Unstored;
        }
        const std::string totalText = range.substr(slash + 1);
        if (!ParseInt32(range.substr(6, dash - 6), first) || !ParseInt32(range.substr(dash + 1, slash - dash - 1), last) ||
            !(totalText == "*" || ParseInt32(totalText, total))) {
            return Verdict::Unstored;
        }
        // A "*" total leaves `total` at 0, which skips the second test. Otherwise the last byte
        // must lie below the total: 0-99/100 passes, 0-99/99 does not.
        if (last < first || (total != 0 && total <= last)) {
            return Verdict::Unstored;
        }
    }

    info.uri = uri;
    if (response.responseUri != uri && !response.responseUri.empty()) {
        info.responseUri = response.responseUri;
    } else {
        info.responseUri.reset();
    }
    // A 304 carries no body, so `info` goes on describing the stored one: its type, date, range
    // and length stay unless a header renews the type or date.
    if (response.statusCode != 304 || !response.contentType.empty()) {
        info.contentType = response.contentType;
    }
    if (response.statusCode != 304) {
        info.lastModified = BriskoHttp::MinDate;
    }
    if (const std::string lm = response.Header("last-modified"); !lm.empty()) {
        (void)BriskoHttp::TryParseDate(lm, info.lastModified);
    }
    if (const std::string etag = response.Header("etag"); !etag.empty()) {
        info.etag = etag;
    }
    info.bExpires = mayExpire;
    info.expiry = expiry;
    if (response.statusCode == 206) {
        info.partialStart = first;
        info.partialEnd = last;
        info.length = total;
    } else if (response.statusCode != 304) {
        info.partialStart = info.partialEnd = 0;
        // A body longer than 2147483647 bytes does not fit the field and is recorded as -1,
        // unknown.
        info.length = response.contentLength > INT32_MAX ? -1 : static_cast<std::int32_t>(response.contentLength);
    }
    return Verdict::Store;
}

// Checks only the status and the "bytes " prefix, not the numbers, so a response can pass here and
// still be Unstored in `EvaluateResponse`.
bool DownloadCache::IsValidPartial(const BriskoHttp& http)
{
    return http.response && http.response->statusCode == 206 &&
           http.response->Header("content-range").rfind("bytes ", 0) == 0;
}
