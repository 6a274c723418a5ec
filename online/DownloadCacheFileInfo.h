#pragma once

#include "online/BriskoHttp.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>

/// One entry of a `DownloadCache`: the HTTP metadata kept beside its data file.
struct DownloadCacheFileInfo {
    static constexpr const char* FILE_EXT = ".info";

    std::string filename;                    ///< the entry name
    std::string uri;                         ///< the URI it was fetched from
    std::optional<std::string> responseUri;  ///< the final URI, only when it differs from `uri`
    std::string contentType;
    HttpTime expiry = BriskoHttp::MinDate;   ///< when the entry becomes stale
    bool bExpires = false;                   ///< false: never stale
    std::optional<std::string> etag;
    HttpTime lastModified = BriskoHttp::MinDate;  ///< MinDate means none
    std::int32_t partialStart = 0;           ///< first stored byte of a partial body (inclusive)
    std::int32_t partialEnd = 0;             ///< last stored byte; both 0 for a whole file
    std::int32_t length = 0;                 ///< total length; -1 unknown, 0 for a "*" total
    std::optional<std::list<std::string>::iterator> lruNode;

    /// The metadata JSON text (keys in their fixed order, each only when set).
    [[nodiscard]] std::string ToJson() const;
    /// Takes the present keys of a metadata text; stops silently at the first bad value.
    void FromJson(const std::string& json);

    /// `bExpires` and `now` at or after `expiry`.
    [[nodiscard]] bool HasExpired(HttpTime now) const;
    /// Whether the stored bytes cover `start`..`end` (inclusive; `end` 0 means to the end).
    [[nodiscard]] bool CanSatisfyRange(std::int32_t start, std::int32_t end) const;
    /// Resolves `end` (0: the last byte; past `length`: clipped) against `length`.
    [[nodiscard]] bool TryConvertRange(std::int32_t start, std::int32_t& end) const;
    [[nodiscard]] bool IsWholeFile() const { return partialStart == 0 && partialEnd == 0; }
};
