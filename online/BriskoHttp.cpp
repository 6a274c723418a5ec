/*
 * Builds HTTP requests from several argument forms and runs each on its own detached thread, while
 * a routine polls for the result. The Request overloads all end in Start, which adds the common
 * headers, launches Perform and starts WaitForCompletionRoutine. WaitForCompletion watches
 * complete_, raises abort_ once the timeout has passed, and runs onResponse on the polling thread.
 * Global must exist before a request is started, because it owns the polling.
 */
#include "online/BriskoHttp.h"

#include "core/Global.h"
#include "engine/routines/Routine.h"
#include "online/BriskoHttpCert.h"
#include "online/OnlineEnvironment.h"
#include "online/Translation.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

// Requests started and not yet handled; main thread only.
std::size_t inFlight = 0;

// Counts a request as in flight for as long as its routine lives (also when Global goes away).
struct InFlightCount {
    InFlightCount() { ++inFlight; }
    ~InFlightCount() { --inFlight; }
    InFlightCount(const InFlightCount&) = delete;
    InFlightCount& operator=(const InFlightCount&) = delete;
};

// Polls once per frame until the request is handled. The pointer is taken by value so that the
// coroutine keeps the request alive across suspensions, even if the caller drops its own.
engine::Routine WaitForCompletionRoutine(BriskoHttp::Ptr http)
{
    const InFlightCount count;
    while (!http->WaitForCompletion(std::chrono::steady_clock::now())) {
        co_await engine::NextFrame();
    }
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<std::uint8_t> Utf8(const std::string& text)
{
    return {text.begin(), text.end()};
}

}  // namespace

std::string BriskoHttp::userAgent_;

// Matches names in any letter case and keeps the existing spelling and position: setting "referer"
// after "Referer" changes the one entry instead of adding a second.
void BriskoHttp::PreparedRequest::SetHeader(const std::string& name, const std::string& value)
{
    const std::string key = Lower(name);
    auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return Lower(h.first) == key; });
    if (it != headers.end()) {
        it->second = value;
    } else {
        headers.emplace_back(name, value);
    }
}

// Looks up the lower-cased name, so it relies on the map holding lower-case keys. A missing header
// and an empty one both give an empty string.
std::string BriskoHttp::Response::Header(const std::string& name) const
{
    auto it = headers.find(Lower(name));
    return it != headers.end() ? it->second : std::string();
}

BriskoHttp::~BriskoHttp() = default;

BriskoHttp::Ptr BriskoHttp::Request(const std::string& method, const std::string& uri, const std::string& content,
                                    const std::string& contentType)
{
    return Request(method, uri, Utf8(content), contentType.empty() ? "text/plain" : contentType);
}

BriskoHttp::Ptr BriskoHttp::Request(const std::string& method, const std::string& uri,
                                    std::optional<std::vector<std::uint8_t>> content, const std::string& contentType)
{
    PreparedRequest request;
    request.method = method;
    request.uri = uri;
    return Start(std::move(request), std::move(content), contentType);
}

BriskoHttp::Ptr BriskoHttp::Request(const std::string& method, const std::string& uri,
                                    const std::map<std::string, std::string>& headers)
{
    PreparedRequest request;
    request.method = method;
    request.uri = uri;
    for (const auto& [name, value] : headers) {
        request.SetHeader(name, value);
    }
    return Start(std::move(request), std::nullopt, {});
}

// Accepts a bare uri string or an object. In an object, "referer" and "range" replace the same
// entries from "headers", and "body" and "contentType" replace the arguments passed in. Optional
// text fields of another type are ignored, while a non-integer "range", "rangeEnd" or "timeout"
// throws std::invalid_argument.
BriskoHttp::Ptr BriskoHttp::Request(const nlohmann::json& json, std::optional<std::vector<std::uint8_t>> content,
                                    std::string contentType)
{
    PreparedRequest request;
    int timeout = DEFAULT_TIMEOUT;
    if (json.is_string()) {
        request.uri = json.get<std::string>();
        request.method = content ? "POST" : "GET";
    } else if (json.is_object()) {
        auto uri = json.find("uri");
        if (uri == json.end() || !uri->is_string()) {
            throw std::invalid_argument("request descriptor without a uri");
        }
        request.uri = uri->get<std::string>();
        auto int32 = [](const nlohmann::json& v) {
            if (!v.is_number_integer()) {
                throw std::invalid_argument("request descriptor: integer expected");
            }
            return static_cast<std::int32_t>(v.get<std::int64_t>());
        };
        if (auto h = json.find("headers"); h != json.end() && h->is_object()) {
            for (const auto& [name, value] : h->items()) {
                request.SetHeader(name, value.is_string() ? value.get<std::string>() : value.dump());
            }
        }
        if (auto r = json.find("referer"); r != json.end() && r->is_string()) {
            request.SetHeader("Referer", r->get<std::string>());
        }
        if (auto r = json.find("range"); r != json.end()) {
            // Stays open-ended without rangeEnd: range 100 gives "bytes=100-", and rangeEnd 199
            // makes it "bytes=100-199".
            std::string range = "bytes=" + std::to_string(int32(*r)) + "-";
            if (auto e = json.find("rangeEnd"); e != json.end()) {
                range += std::to_string(int32(*e));
            }
            request.SetHeader("Range", range);
        }
        if (auto c = json.find("contentType"); c != json.end() && c->is_string()) {
            contentType = c->get<std::string>();
        }
        if (auto b = json.find("body"); b != json.end()) {
            const bool isText = b->is_string();
            content = Utf8(isText ? b->get<std::string>() : b->dump());
            // Comes after contentType has been read, so these defaults apply only when neither the
            // argument nor the descriptor named a type.
            if (contentType.empty()) {
                contentType = isText ? "text/plain" : "application/json";
            }
        }
        if (auto m = json.find("method"); m != json.end() && m->is_string()) {
            request.method = m->get<std::string>();
            // Also drops content passed as an argument, and with it the Content-Type header that
            // Start adds only when there is data.
            if (request.method == "GET") {
                content.reset();
            }
        } else {
            request.method = content ? "POST" : "GET";
        }
        if (auto t = json.find("timeout"); t != json.end()) {
            timeout = int32(*t);
        }
    } else {
        throw std::invalid_argument("request descriptor must be a uri text or an object");
    }
    auto http = Start(std::move(request), std::move(content), std::move(contentType));
    http->timeout = timeout;
    return http;
}

BriskoHttp::Ptr BriskoHttp::Start(PreparedRequest request, std::optional<std::vector<std::uint8_t>> data,
                                  std::string contentType)
{
    BriskoHttpCert::Init();
    AttachHeaders(request);
    Ptr http(new BriskoHttp());
    http->maxBodyBytes = request.maxBodyBytes;
    http->request_ = std::move(request);
    if (data) {
        http->request_.SetHeader("Content-Type", contentType.empty() ? "application/binary" : contentType);
        http->data_ = std::move(data);
    }
    if (Global::instance == nullptr) {
        throw std::logic_error("an HTTP request needs the Global object to poll it");
    }
    // The captured pointer keeps the object alive until Perform returns, since nothing joins the
    // detached thread.
    std::thread([http] { http->Perform(); }).detach();
    // The routine's first step only records the start: the caller attaches onResponse meanwhile.
    Global::instance->StartRoutine(WaitForCompletionRoutine(http));
    return http;
}

void BriskoHttp::AttachHeaders(PreparedRequest& request)
{
    request.SetHeader("User-Agent", userAgent());
    request.headers.emplace_back("Accept-Language", Translation::Language());
}

// Does one polling step and returns true once the request has been handled. The first call only
// stamps started_, so the timeout counts from there and not from Start. Completion is tested
// before the timeout, so a late response is still delivered.
bool BriskoHttp::WaitForCompletion(std::chrono::steady_clock::time_point now)
{
    if (handled_) {
        return true;
    }
    if (!started_) {
        started_ = now;
        return false;
    }
    if (complete_.load(std::memory_order_acquire)) {
        // Set before the callback, so a nested call from inside it returns true at once instead of
        // running it again.
        handled_ = true;
        if (onResponse) {
            try {
                onResponse(*this);
            } catch (...) {
                // A failing callback must not stop the request from being closed.
            }
        }
        // Its captures die here, on the main thread, not with the worker's last reference.
        onResponse = nullptr;
        return true;
    }
    if (now - *started_ > std::chrono::seconds(timeout)) {
        // Only asks for a stop: polling goes on until complete_ is true, and onResponse runs then
        // even though the time limit has passed.
        abort_.store(true, std::memory_order_relaxed);
    }
    return false;
}

std::size_t BriskoHttp::InFlight()
{
    return inFlight;
}

const std::string& BriskoHttp::userAgent()
{
    // Built on first use and then kept, so later changes to the environment's values do not show
    // up in it.
    if (userAgent_.empty()) {
        userAgent_ = GenerateUserAgentString();
    }
    return userAgent_;
}

std::string BriskoHttp::GenerateUserAgentString()
{
    const auto& env = OnlineEnvironment::Get();
    std::string name = env.productName;
    // Spaces separate the parts of a User-Agent, so the product name loses its own: "My Game" at
    // version 1.2 starts the text with "MyGame/1.2".
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name + "/" + env.appVersion + " (" + env.platformName + ")";
}
