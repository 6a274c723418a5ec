// The worker side of a request: one libcurl transfer per request, pinned TLS, no
// connection reuse (a pooled connection would skip the certificate checks), and
// redirects followed by hand so that they never leave the origin that was pinned.
#include "online/BriskoHttp.h"

#include "online/BriskoHttpCert.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace {

constexpr int kMaxRedirects = 10;

// State of one request that the libcurl callbacks reach through their user pointer. The two
// atomics belong to the BriskoHttp object and may change while the transfer runs.
struct Transfer {
    BriskoHttp::Response response;
    std::vector<std::uint8_t> body;
    const std::atomic<bool>* abort = nullptr;
    const std::atomic<std::int64_t>* maxBody = nullptr;
    bool tooLarge = false;
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Called by libcurl once per header line. Returning anything but the full size would fail the
// transfer, so lines without a colon are skipped quietly.
size_t OnHeader(char* data, size_t size, size_t n, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::string line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a 100 Continue or a redirect) starts afresh.
        t->response = {};
        // The status text follows the second space: "HTTP/1.1 404 Not Found" has spaces at 8 and
        // 12, which gives "Not Found". The numeric code is filled in by Perform.
        const auto sp1 = line.find(' ');
        const auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
        if (sp2 != std::string::npos) {
            t->response.statusText = Trim(line.substr(sp2 + 1));
        }
        return size * n;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        t->response.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return size * n;
}

size_t OnBody(char* data, size_t size, size_t n, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    // Read again for every chunk, so a cap changed after the start still takes effect. A body of
    // exactly the cap is accepted.
    const std::int64_t cap = t->maxBody->load(std::memory_order_relaxed);
    if (static_cast<std::int64_t>(t->body.size() + size * n) > cap) {
        // Lets Perform tell this stop from other write errors.
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.insert(t->body.end(), data, data + size * n);
    return size * n;
}

// libcurl calls this regularly during a transfer. A non-zero result ends it with
// CURLE_ABORTED_BY_CALLBACK, which StatusOf maps to RequestCanceled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->abort->load(std::memory_order_relaxed) ? 1 : 0;
}

int StatusOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return BriskoHttp::NameResolutionFailure;
    case CURLE_COULDNT_CONNECT:
        return BriskoHttp::ConnectFailure;
    case CURLE_ABORTED_BY_CALLBACK:
        return BriskoHttp::RequestCanceled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return BriskoHttp::TrustFailure;
    case CURLE_SSL_CONNECT_ERROR:
        return BriskoHttp::SecureChannelFailure;
    case CURLE_SEND_ERROR:
        return BriskoHttp::SendFailure;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return BriskoHttp::ReceiveFailure;
    default:
        return BriskoHttp::UnknownError;
    }
}

// Scheme, host and port of an absolute URI, lower-cased; empty when it does not parse.
std::string Origin(const std::string& uri)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (curl_url_set(u.get(), CURLUPART_URL, uri.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    std::string out;
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* value = nullptr;
        if (curl_url_get(u.get(), part, &value, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK) {
            return {};
        }
        out += Lower(value) + "|";
        curl_free(value);
    }
    return out;
}

bool IsText(const std::string& contentType)
{
    // Parameters are cut off before the comparison: "Application/JSON; charset=utf-8" becomes
    // "application/json" and counts as text.
    std::string mime = Lower(contentType.substr(0, contentType.find(';')));
    mime = Trim(mime);
    return mime.rfind("text/", 0) == 0 || mime == "application/json";
}

}  // namespace

// Runs the whole request on the worker thread: one loop pass per hop, then the outcome is sorted
// into the result fields. Each way out goes through `finish`, since the polling side learns of the
// end only from the completion flag.
void BriskoHttp::Perform()
{
    static std::once_flag curlInit;
    std::call_once(curlInit, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A peer that hangs up mid-write must fail the transfer, not end the process.
        std::signal(SIGPIPE, SIG_IGN);
    });

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    Transfer t;
    t.abort = &abort_;
    t.maxBody = &maxBodyBytes;
    std::string method = request_.method;
    std::string uri = request_.uri;
    // Taken from the first URI and never updated, so each redirect is compared with where the
    // request began.
    const std::string origin = Origin(uri);
    std::optional<std::vector<std::uint8_t>> body = std::move(data_);
    // A moved-from optional still counts as holding a value, hence the reset.
    data_.reset();
    const std::string pins = BriskoHttpCert::TrustedPem();
    char errorBuffer[CURL_ERROR_SIZE];

    // The release store publishes the result fields written before it. They must not be touched
    // afterwards, as the main thread may then be reading them.
    auto finish = [this] { complete_.store(true, std::memory_order_release); };
    if (!curl || origin.empty()) {
        errorMessage = "invalid request uri: " + uri;
        webException = UnknownError;
        return finish();
    }

    CURLcode code = CURLE_OK;
    // Allows ten redirects, thus at most eleven requests: a redirect answered while `redirects` is
    // 10 ends the loop with an error.
    for (int redirects = 0;; ++redirects) {
        CURL* h = curl.get();
        // Drops the options of the previous hop, above all its body and method, so all of them are
        // set again below.
        curl_easy_reset(h);
        errorBuffer[0] = '\0';
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request_.headers) {
            // Once a redirect has dropped the body, its Content-Type must not be sent either.
            const bool bodyHeader = Lower(name) == "content-type";
            if (!bodyHeader || body) {
                headers = curl_slist_append(headers, (name + ": " + value).c_str());
            }
        }
        // An empty value stops libcurl from adding "Expect: 100-continue" and waiting for the
        // server's go-ahead before sending a body.
        headers = curl_slist_append(headers, "Expect:");
        // libcurl does not copy the list, so it must live until the transfer of this hop is done.
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
        curl_easy_setopt(h, CURLOPT_URL, uri.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        // Keeps libcurl from using signals, which do not suit a process with several threads. It
        // then no longer ignores SIGPIPE itself, hence the handler set above.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // Switches off the default certificate directory, leaving the pinned blob as the source of
        // trust anchors.
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
        curl_blob blob{const_cast<char*>(pins.data()), pins.size(), CURL_BLOB_COPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &BriskoHttpCert::SslContextHook);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        // The progress callback, and with it the abort, works only when this is 0.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        if (body) {
            // The explicit size lets the body contain zero bytes. libcurl does not copy the data,
            // so `body` must stay unchanged during the transfer.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
        }
        if (method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else if (method != "GET" || body) {
            // Setting a body makes libcurl send POST; this puts the real verb in its place, for
            // example for PUT or a GET with a body.
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        t.body.clear();
        code = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // Set after the transfer because OnHeader replaces the whole response at each status line.
        t.response.statusCode = status;
        t.response.responseUri = uri;
        if (code != CURLE_OK) {
            break;
        }
        char* location = nullptr;
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        // libcurl resolves a relative Location to an absolute URI here. A redirect status without
        // a Location is treated as the final answer.
        if (!redirect || curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr) {
            break;
        }
        if (redirects == kMaxRedirects || Origin(location) != origin) {
            response = t.response;
            webException = ProtocolError;
            errorMessage = redirects == kMaxRedirects ? "too many redirects"
                                                      : std::string("redirect to another origin refused: ") + location;
            return finish();
        }
        // Copied now, because `location` belongs to the handle and does not survive the next pass.
        uri = location;
        // A 303, or a 301 or 302 after POST, goes on as GET without a body; 307 and 308 repeat
        // method and body.
        if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
            method = "GET";
            body.reset();
        }
    }

    if (code == CURLE_PARTIAL_FILE) {
        response = t.response;
        errorMessage = "stream too short";
        return finish();
    }
    if (code == CURLE_WRITE_ERROR && t.tooLarge) {
        response = t.response;
        webException = ReceiveFailure;
        errorMessage = "response body larger than " + std::to_string(maxBodyBytes.load()) + " bytes";
        return finish();
    }
    // Other transport failures leave `response` empty. The error buffer is preferred because it is
    // more specific than the general text for the code.
    if (code != CURLE_OK) {
        webException = StatusOf(code);
        errorMessage = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            errorMessage = "The request was aborted: the request was canceled.";
        }
        return finish();
    }

    Response r = std::move(t.response);
    r.contentType = r.Header("content-type");
    if (const std::string length = r.Header("content-length"); !length.empty()) {
        try {
            r.contentLength = std::stoll(length);
        } catch (...) {
            // A length that is not a number or does not fit counts as not given.
            r.contentLength = -1;
        }
    }
    response = r;
    // A 304 is reported as an error too, so a caller making conditional requests finds it under
    // ProtocolError with `response` filled.
    if (r.statusCode >= 400 || r.statusCode == 304) {
        webException = ProtocolError;
        errorMessage = "The remote server returned an error: (" + std::to_string(r.statusCode) + ") " + r.statusText +
                       ".";
        return finish();
    }
    // Text is stored whatever its length, even when empty. A non-text answer with length 0 sets
    // neither `text` nor `bytes` and is still a success.
    if (IsText(r.contentType)) {
        text = std::string(t.body.begin(), t.body.end());
    } else if (r.contentLength > INT32_MAX) {
        errorMessage = "content length overflow";
    } else if (r.contentLength > 0) {
        if (t.body.size() < static_cast<std::size_t>(r.contentLength)) {
            errorMessage = "stream too short";
        } else {
            t.body.resize(static_cast<std::size_t>(r.contentLength));
            bytes = std::move(t.body);
        }
    } else if (r.contentLength < 0 && !t.body.empty()) {
        // No Content-Length (chunked or closed): the body is whatever arrived.
        bytes = std::move(t.body);
    }
    finish();
}
