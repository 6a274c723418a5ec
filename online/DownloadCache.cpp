/*
 * Keeps downloaded bodies as files in one folder per cache and answers later requests from disk
 * while the entry is fresh. The fetch methods for bytes and text lead into FetchToCache, which
 * serves the file, joins a request already running for that name or starts one; HandleResponse
 * then stores or renews the entry and answers the waiting callbacks. Resource addresses and
 * FetchCachedText stay outside that path. filesDict_ owns the entries, filesLru_ orders their
 * names from least to most recently used when a capacity is set, and the two must change together.
 * pendingFetches_ holds at most one running request per entry name.
 */
#include "online/DownloadCache.h"

#include "core/Persist.h"
#include "online/OnlineEnvironment.h"
#include "online/PrivateFolder.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <openssl/evp.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Callbacks in this cache are run through here, so an empty one is skipped and a throwing one
// cannot stop the loop that answers the remaining waiters.
template <typename F, typename... Args>
void Answer(const F& callback, Args&&... args)
{
    if (!callback) {
        return;
    }
    try {
        callback(std::forward<Args>(args)...);
    } catch (...) {
        // A requester's failure must not break the cache's bookkeeping.
    }
}

DownloadCache::Bytes ToBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::optional<std::string> ToText(const std::optional<DownloadCache::Bytes>& bytes)
{
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

// The order matters: cachePath_ must be set before Init lists the folder, and Clean needs the
// index that Init builds to trim leftovers beyond the capacity. The path ends in "/" because file
// names are appended to it directly.
DownloadCache::DownloadCache(std::string name, bool useTemporaryCache, int capacity, bool encrypt)
    : name_(std::move(name)), capacity_(capacity), encrypted_(encrypt)
{
    // An empty or path-like name would let cleaning reach another cache's folder.
    if (!IsValidEntryName(name_)) {
        throw std::invalid_argument("invalid download cache name: \"" + name_ + "\"");
    }
    const auto& env = OnlineEnvironment::Get();
    cachePath_ = ((useTemporaryCache ? env.cacheDir : env.filesDir) / name_).string() + "/";
    Init();
    Clean();
}

DownloadCache::~DownloadCache()
{
    // The response handlers capture this cache, so they are detached before it goes away.
    // Callbacks still waiting are dropped without an answer.
    for (auto& [name, pending] : pendingFetches_) {
        pending.http->onResponse = nullptr;
    }
}

HttpTime DownloadCache::Now()
{
    return OnlineEnvironment::Get().UtcNow();
}

// Gives the MD5 of the address as 32 lowercase hex digits, high half of each byte first: the byte
// 0xA7 becomes "a7". The result always passes IsValidEntryName, whatever characters the address
// holds.
std::string DownloadCache::GetHashFromUri(const std::string& uri)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(uri.data(), uri.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

bool DownloadCache::IsResourceUri(const std::string& uri)
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    return uri.rfind(RESOURCE_URI_PROTOCOL, 0) == 0;
}

// Names become file names, so path separators are refused, and the ban on a leading dot rules out
// "." and "..". A name of 128 characters still passes; 129 does not.
bool DownloadCache::IsValidEntryName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

std::string DownloadCache::GetPath(const std::string& filename) const
{
    return cachePath_ + filename + DATA_FILE_EXT;
}

bool DownloadCache::EnsureDirectory() const
{
    return PrivateFolder::Ensure(cachePath_);
}

// Rebuilds the index from the data files on disk; a metadata file without its data file creates no
// entry. A missing folder sets the error code, so the loop does not run and the cache starts
// empty.
void DownloadCache::Init()
{
    filesDict_.clear();
    // A capacity below 1 leaves filesLru_ unset, which means no limit and no eviction.
    if (capacity_ >= 1) {
        filesLru_.emplace();
    }
    // The raw pointers stay good when the entries move into filesDict_, because the map takes over
    // the unique_ptr and not the object itself.
    std::vector<std::pair<std::int64_t, CacheFileInfo*>> byAccess;
    std::error_code ec;
    for (fs::directory_iterator it(cachePath_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        if (path.extension() != DATA_FILE_EXT || !IsValidEntryName(path.stem().string())) {
            continue;
        }
        auto info = std::make_unique<CacheFileInfo>();
        info->filename = path.stem().string();
        LoadMeta(*info);
        struct stat st {};
        // Access time in nanoseconds, so files used within the same second still sort correctly: 2
        // s and 5 ns give 2000000005. A file whose times cannot be read counts as 0 and is among
        // the first to be evicted.
        const std::int64_t atime =
            ::stat(path.c_str(), &st) == 0 ? st.st_atim.tv_sec * 1000000000LL + st.st_atim.tv_nsec : 0;
        byAccess.emplace_back(atime, info.get());
        filesDict_[info->filename] = std::move(info);
    }
    if (filesLru_) {
        std::stable_sort(byAccess.begin(), byAccess.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [atime, info] : byAccess) {
            info->lruNode = filesLru_->insert(filesLru_->end(), info->filename);
        }
    }
}

void DownloadCache::Clean()
{
    if (!filesLru_) {
        return;
    }
    // Evicts from the least recently used end: five entries with a capacity of 3 lose the first
    // two. The loop ends because each listed name also has an index entry, and RemoveFile erases
    // both.
    while (static_cast<int>(filesLru_->size()) > capacity_) {
        RemoveFile(filesLru_->front());
    }
}

DownloadCache::CacheFileInfo* DownloadCache::GetFileInfo(const std::string& filename)
{
    auto it = filesDict_.find(filename);
    return it != filesDict_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> DownloadCache::FileNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, info] : filesDict_) {
        names.push_back(name);
    }
    return names;
}

// Marks an entry as most recently used, creating it if the name is new. It touches the index only;
// the file and its metadata are the caller's work.
DownloadCache::CacheFileInfo& DownloadCache::SetFileUsed(const std::string& name)
{
    if (auto* info = GetFileInfo(name)) {
        if (filesLru_ && info->lruNode) {
            // Splicing relinks the node without invalidating iterators, so the stored lruNode
            // remains correct.
            filesLru_->splice(filesLru_->end(), *filesLru_, *info->lruNode);
        }
        return *info;
    }
    auto info = std::make_unique<CacheFileInfo>();
    info->filename = name;
    CacheFileInfo& ref = *info;
    filesDict_[name] = std::move(info);
    if (filesLru_) {
        ref.lruNode = filesLru_->insert(filesLru_->end(), name);
        // The new name is last in the list and the capacity is at least 1, so this eviction cannot
        // reach it and ref stays valid. With capacity 1, the older entry goes and the new one
        // stays.
        Clean();
    }
    return ref;
}

void DownloadCache::RemoveFile(const std::string& nameRef)
{
    const std::string name = nameRef;  // may refer into the index that is changed below
    auto it = filesDict_.find(name);
    if (it == filesDict_.end()) {
        return;
    }
    const std::string path = GetPath(name);
    // The listener gets the data file's path while the file has not been deleted yet.
    Answer(onRemoveFile, path);
    if (filesLru_ && it->second->lruNode) {
        filesLru_->erase(*it->second->lruNode);
    }
    filesDict_.erase(it);
    // Errors are ignored on purpose here: a file that is already gone, or an entry that never had
    // metadata, is no failure.
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(cachePath_ + name + CacheFileInfo::FILE_EXT, ec);
}

void DownloadCache::CopyFrom(const std::string& filename, const std::string& origin)
{
    if (!IsValidEntryName(filename)) {
        return;
    }
    std::error_code ec;
    // The old metadata file goes first, so that a later Init does not pair the new data with the
    // validators and expiry of the content it replaced.
    fs::remove(cachePath_ + filename + CacheFileInfo::FILE_EXT, ec);
    if (!EnsureDirectory()) {
        return;
    }
    fs::copy_file(origin, GetPath(filename), fs::copy_options::overwrite_existing, ec);
    // copy_file clears the code when it succeeds, so an earlier failure to remove the metadata
    // does not count here.
    if (!ec) {
        SetFileUsed(filename);
    }
}

void DownloadCache::CopyTo(const std::string& filename, const std::string& dest)
{
    if (GetFileInfo(filename) == nullptr) {
        return;
    }
    std::error_code ec;
    // Copies the file as it is stored, without decrypting it. A successful copy counts as a use of
    // the entry.
    fs::copy_file(GetPath(filename), dest, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        SetFileUsed(filename);
    }
}

void DownloadCache::SaveMeta(const CacheFileInfo& info) const
{
    (void)Persist::WriteAllBytes(cachePath_ + info.filename + CacheFileInfo::FILE_EXT, ToBytes(info.ToJson()),
                                    encrypted_);
}

void DownloadCache::LoadMeta(CacheFileInfo& info) const
{
    // Without readable metadata the entry keeps the default values of CacheFileInfo.
    if (auto bytes = Persist::ReadAllBytes(cachePath_ + info.filename + CacheFileInfo::FILE_EXT, encrypted_)) {
        info.FromJson(std::string(bytes->begin(), bytes->end()));
    }
}

// ---- fetching ----

void DownloadCache::FetchBytes(const std::string& uri, BytesCallback onCompletion)
{
    if (IsResourceUri(uri)) {
        // Resources are read directly and answered before this call returns; they never get a
        // cache entry.
        auto text = OnlineEnvironment::Get().LoadTextResource(uri.substr(4));
        return Answer(onCompletion, text ? std::optional<Bytes>(ToBytes(*text)) : std::nullopt);
    }
    FetchBytes(GetHashFromUri(uri), uri, std::move(onCompletion));
}

void DownloadCache::FetchBytes(const std::string& filename, const std::string& uri, BytesCallback onCompletion)
{
    // A range of 0 to 0 stands for the whole file.
    FetchBytes(filename, uri, 0, 0, std::move(onCompletion));
}

void DownloadCache::FetchBytes(std::string filename, const std::string& uri, std::int32_t rangeStart,
                               std::int32_t rangeEnd, BytesCallback onCompletion)
{
    if (filename.empty()) {
        filename = GetHashFromUri(uri);
    }
    const bool ranged = rangeStart != 0 || rangeEnd != 0;
    // The completion has three forms: a response means its body is the answer, no response with
    // useCached means the stored file is, and neither means there is nothing to deliver.
    FetchToCache(filename, uri, rangeStart, rangeEnd, [this, filename, rangeStart, rangeEnd, ranged,
                                                        onCompletion](BriskoHttp* http, bool useCached) {
        if (http != nullptr) {
            if (!ranged || !http->bytes || (http->response && http->response->statusCode == 206)) {
                return Answer(onCompletion, http->bytes);
            }
            // A whole body for a ranged request: cut the range out of it.
            CacheFileInfo whole;
            // This temporary entry is not part of the index; it only lends its length to the range
            // conversion.
            whole.length = static_cast<std::int32_t>(http->bytes->size());
            std::int32_t end = rangeEnd;
            if (!whole.TryConvertRange(rangeStart, end)) {
                return Answer(onCompletion, std::optional<Bytes>());
            }
            // The end is inclusive, hence the + 1: bytes 2 to 5 of a 10-byte body are cut from
            // begin + 2 up to begin + 6, four bytes.
            return Answer(onCompletion, std::optional<Bytes>(Bytes(http->bytes->begin() + rangeStart,
                                                                   http->bytes->begin() + end + 1)));
        }
        // The entry is looked up afresh, since a 304 answer can drop it while useCached is still
        // true. The requester then gets none.
        const CacheFileInfo* info = useCached ? GetFileInfo(filename) : nullptr;
        if (info == nullptr) {
            return Answer(onCompletion, std::optional<Bytes>());
        }
        if (!ranged) {
            return Persist::ReadAllBytesAsync(
                GetPath(filename), [onCompletion](std::optional<Bytes> b) { Answer(onCompletion, std::move(b)); },
                encrypted_);
        }
        std::int32_t end = rangeEnd;
        if (!info->TryConvertRange(rangeStart, end)) {
            return Answer(onCompletion, std::optional<Bytes>());
        }
        // The data file holds the stored bytes from partialStart on.
        const std::int64_t offset = rangeStart - info->partialStart;
        // Both ends count. For bytes 100 to 199 of an entry whose partialStart is 50, the offset
        // is 50 and the count is 100.
        const std::int64_t count = static_cast<std::int64_t>(end) - rangeStart + 1;
        auto deliver = [onCompletion, count](std::optional<Bytes> b) {
            // A read of the wrong length becomes none, so a requester never takes a truncated
            // range for a complete one.
            if (b && static_cast<std::int64_t>(b->size()) != count) {
                b.reset();
            }
            Answer(onCompletion, std::move(b));
        };
        if (encrypted_) {
            // Ciphertext cannot be read at an offset: decrypt the whole file and cut.
            return Persist::ReadAllBytesAsync(
                GetPath(filename),
                [deliver, offset, count](std::optional<Bytes> b) {
                    if (b && offset + count <= static_cast<std::int64_t>(b->size())) {
                        return deliver(Bytes(b->begin() + offset, b->begin() + offset + count));
                    }
                    deliver(std::nullopt);
                },
                true);
        }
        Persist::ReadByteRangeAsync(GetPath(filename), static_cast<std::int32_t>(offset), static_cast<std::int32_t>(count),
                                deliver);
    });
}

void DownloadCache::FetchText(const std::string& uri, TextCallback onCompletion)
{
    if (IsResourceUri(uri)) {
        return Answer(onCompletion, OnlineEnvironment::Get().LoadTextResource(uri.substr(4)));
    }
    FetchText(GetHashFromUri(uri), uri, std::move(onCompletion));
}

void DownloadCache::FetchText(const std::string& filename, const std::string& uri, TextCallback onCompletion)
{
    FetchToCache(filename, uri, 0, 0, [this, filename, onCompletion](BriskoHttp* http, bool useCached) {
        if (http != nullptr) {
            return Answer(onCompletion, http->text);
        }
        if (!useCached || GetFileInfo(filename) == nullptr) {
            return Answer(onCompletion, std::optional<std::string>());
        }
        Persist::ReadAllBytesAsync(
            GetPath(filename), [onCompletion](std::optional<Bytes> b) { Answer(onCompletion, ToText(b)); },
            encrypted_);
    });
}

// Reads what is stored without any request and without looking at the expiry, so the text may be
// out of date. A partial entry gives none, as its text would be incomplete.
void DownloadCache::FetchCachedText(const std::string& filename, TextCallback onCompletion)
{
    const CacheFileInfo* info = GetFileInfo(filename);
    if (info == nullptr || !info->IsWholeFile()) {
        return Answer(onCompletion, std::optional<std::string>());
    }
    Persist::ReadAllBytesAsync(
        GetPath(filename), [onCompletion](std::optional<Bytes> b) { Answer(onCompletion, ToText(b)); }, encrypted_);
}

void DownloadCache::FetchToCache(const std::string& filename, const std::string& uri, std::int32_t rangeStart,
                                 std::int32_t rangeEnd, Completion onCompletion)
{
    if (!IsValidEntryName(filename)) {
        return Answer(onCompletion, nullptr, false);
    }
    CacheFileInfo* info = GetFileInfo(filename);
    const bool existed = info != nullptr;
    const bool cacheCanSatisfy = existed && info->CanSatisfyRange(rangeStart, rangeEnd);
    // A fresh entry that covers the range is answered at once, before this call returns. Callers
    // must expect their callback to run inside the fetch.
    if (cacheCanSatisfy && !info->HasExpired(Now())) {
        SetFileUsed(filename);
        return Answer(onCompletion, nullptr, true);
    }
    if (auto it = pendingFetches_.find(filename); it != pendingFetches_.end()) {
        PendingRequest& pending = it->second;
        // Only an identical address and range can share the running answer; the range is compared
        // as requested, so 0 to 99 does not join a request for the whole file.
        if (pending.uri == uri && pending.rangeStart == rangeStart && pending.rangeEnd == rangeEnd) {
            pending.onCompletion.push_back(std::move(onCompletion));
        } else {
            // Another address or range under the same name gets its own answer once this one is in.
            pending.others.push_back({uri, rangeStart, rangeEnd, std::move(onCompletion)});
        }
        return;
    }
    std::map<std::string, std::string> headers;
    // Validators are sent only if the stored file covers the range. Otherwise a 304 could come
    // back with no body while the cache has nothing to serve.
    if (cacheCanSatisfy) {
        if (info->lastModified > BriskoHttp::MinDate) {
            headers["If-Modified-Since"] = BriskoHttp::DateString(info->lastModified);
        }
        if (info->etag) {
            headers["If-None-Match"] = *info->etag;
        }
    }
    // An end of 0 leaves the range open: 100 and 199 give "bytes=100-199", while 500 and 0 give
    // "bytes=500-".
    if (rangeStart != 0 || rangeEnd != 0) {
        headers["Range"] =
            "bytes=" + std::to_string(rangeStart) + "-" + (rangeEnd != 0 ? std::to_string(rangeEnd) : std::string());
    }
    PendingRequest& pending = pendingFetches_[filename];
    pending.uri = uri;
    pending.rangeStart = rangeStart;
    pending.rangeEnd = rangeEnd;
    pending.onCompletion.push_back(std::move(onCompletion));
    pending.http = BriskoHttp::Request("GET", uri, headers);
    // existed and cacheCanSatisfy are captured as they were when the request began; HandleResponse
    // uses them to decide whether the stored file may stand in.
    pending.http->onResponse = [this, filename, existed, cacheCanSatisfy](BriskoHttp& http) {
        HandleResponse(filename, http, existed, cacheCanSatisfy);
    };
}

void DownloadCache::HandleResponse(const std::string& filename, BriskoHttp& http, bool existed, bool cacheCanSatisfy)
{
    // The request leaves the table before any callback runs, so a callback that fetches the same
    // name starts afresh instead of joining a finished request.
    auto node = pendingFetches_.extract(filename);
    if (node.empty()) {
        return;
    }
    PendingRequest pending = std::move(node.mapped());
    // A response marked as an error but accepted as a valid partial one goes on as a success.
    if (http.errorMessage && IsValidPartial(http)) {
        http.errorMessage.reset();
    }
    if (!http.errorMessage && (http.bytes || http.text)) {
        try {
            const CacheFileInfo* old = GetFileInfo(filename);
            // The response is evaluated on a copy, so the live entry is untouched if evaluation
            // throws or decides against storing.
            CacheFileInfo info = old != nullptr ? *old : CacheFileInfo{};
            info.filename = filename;
            // The copy must not carry the list position of the live entry; StoreEntry puts the
            // right one back.
            info.lruNode.reset();
            switch (EvaluateResponse(*http.response, pending.uri, Now(), info)) {
            case Verdict::Store:
                (void)StoreEntry(info, http);
                break;
            case Verdict::Drop:
                // Drop removes the stored entry, yet the requesters below still receive this
                // response.
                RemoveFile(filename);
                break;
            case Verdict::Unstored:
                break;
            }
        } catch (const std::exception&) {
            // Headers that cannot be evaluated: the response is passed on, the old entry stays.
        }
        for (auto& c : pending.onCompletion) {
            Answer(c, &http, false);
        }
    } else {
        bool useCached = false;
        if (existed) {
            // After a failure or a 304, the stored file is served if it covers the range, even
            // when it has expired. This keeps content available while the network is down.
            useCached = cacheCanSatisfy;
            if (http.response && http.response->statusCode == 304) {
                try {
                    if (CacheFileInfo* old = GetFileInfo(filename)) {
                        CacheFileInfo info = *old;
                        if (EvaluateResponse(*http.response, pending.uri, Now(), info) == Verdict::Drop) {
                            RemoveFile(filename);
                        } else {
                            // The entry is overwritten as a whole, so its list node is carried
                            // over to keep it linked to filesLru_.
                            info.lruNode = old->lruNode;
                            *old = info;
                            SetFileUsed(filename);
                            // Saving the renewed metadata lets the next launch see it too,
                            // although the data file itself did not change.
                            SaveMeta(*old);
                        }
                    }
                } catch (const std::exception&) {
                    // The entry stays as it was and is still served.
                }
            }
        }
        for (auto& c : pending.onCompletion) {
            Answer(c, nullptr, useCached);
        }
    }
    // Deferred requests go through the full check again. The first may be served from the entry
    // just stored or start a new request, and later ones may then join it or wait behind it.
    for (auto& waiter : pending.others) {
        FetchToCache(filename, waiter.uri, waiter.rangeStart, waiter.rangeEnd, std::move(waiter.onCompletion));
    }
}

bool DownloadCache::StoreEntry(const CacheFileInfo& info, const BriskoHttp& http)
{
    // Data first: an entry must never point at a data file that was not written.
    const Bytes data = http.bytes ? *http.bytes : ToBytes(*http.text);
    // A failed write may have left the old data file damaged, so the whole entry is removed
    // instead of keeping metadata that no longer fits.
    if (!EnsureDirectory() || !Persist::WriteAllBytes(GetPath(info.filename), data, encrypted_)) {
        RemoveFile(info.filename);
        return false;
    }
    // This may create the entry and evict others. Its list node is saved before the assignment,
    // because info arrives without one and would leave the entry cut off from the usage order.
    CacheFileInfo& entry = SetFileUsed(info.filename);
    const auto node = entry.lruNode;
    entry = info;
    entry.lruNode = node;
    SaveMeta(entry);
    return true;
}
