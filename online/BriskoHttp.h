#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

/// A UTC point in time with whole seconds, as HTTP dates carry it.
using HttpTime = std::chrono::sys_seconds;

/// One HTTP request and, once it has ended, its result.
///
/// Started on the main thread; a worker thread performs the transfer and fills
/// the result fields, then sets the completion flag. A routine on the application
/// object (`Global`, so it outlives scene changes) polls the flag once a frame,
/// aborts the transfer after `timeout` seconds of real time, and calls
/// `onResponse` on the main thread. Callers read the result fields only inside
/// `onResponse` or after it has run.
class BriskoHttp {
public:
    /// Transport status codes stored in `webException`.
    enum Status : int {
        Success = 0,
        NameResolutionFailure = 1,
        ConnectFailure = 2,
        ReceiveFailure = 3,
        SendFailure = 4,
        RequestCanceled = 6,  ///< also what the time-out abort produces
        ProtocolError = 7,    ///< the server answered with an error status; `response` holds it
        TrustFailure = 9,     ///< the server's certificate chain was refused
        SecureChannelFailure = 10,
        UnknownError = 16,
    };

    /// Real-time limit of a request, seconds.
    static constexpr int DEFAULT_TIMEOUT = 20;
    /// Default cap of a response body, bytes.
    static constexpr std::int64_t DEFAULT_MAX_BODY_BYTES = 16 * 1024 * 1024;

    /// The request as prepared before it is started.
    struct PreparedRequest {
        std::string method = "GET";
        std::string uri;
        std::vector<std::pair<std::string, std::string>> headers;  ///< in the order added
        std::int64_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;         ///< see `BriskoHttp::maxBodyBytes`
        void SetHeader(const std::string& name, const std::string& value);
    };

    /// The server's answer: status, headers and the URI after redirects.
    struct Response {
        long statusCode = 0;
        std::string statusText;
        std::map<std::string, std::string> headers;  ///< names lower-cased; last one wins
        std::string contentType;                       ///< empty when none was sent
        std::int64_t contentLength = -1;               ///< -1 when the server gave none
        std::string responseUri;
        /// The header's value, or the empty text. `name` in any case.
        [[nodiscard]] std::string Header(const std::string& name) const;
    };

    using Ptr = std::shared_ptr<BriskoHttp>;

    // Result fields (read them after completion only).
    std::optional<Response> response;
    int webException = Success;
    std::optional<std::string> errorMessage;         ///< none means success
    std::optional<std::vector<std::uint8_t>> bytes;  ///< body when it is not text
    std::optional<std::string> text;                 ///< body when it is text (UTF-8)

    /// Called once on the main thread when the request has ended. Attach right after starting.
    std::function<void(BriskoHttp&)> onResponse;
    /// Real-time limit in seconds; may be changed right after starting.
    int timeout = DEFAULT_TIMEOUT;
    /// The largest response body accepted, bytes; a longer one (an endless chunked body
    /// included) ends the request with `ReceiveFailure` as soon as it passes the cap. Taken
    /// from the prepared request; may be changed right after starting.
    std::atomic<std::int64_t> maxBodyBytes{DEFAULT_MAX_BODY_BYTES};

    /// Form 1: a text body encoded as UTF-8; an empty `contentType` becomes "text/plain".
    static Ptr Request(const std::string& method, const std::string& uri, const std::string& content,
                    const std::string& contentType);
    /// Form 2: a byte body (none when `content` is empty and `method` is "GET").
    static Ptr Request(const std::string& method, const std::string& uri,
                    std::optional<std::vector<std::uint8_t>> content, const std::string& contentType);
    /// Form 3: no body, the given headers added.
    static Ptr Request(const std::string& method, const std::string& uri,
                    const std::map<std::string, std::string>& headers);
    /// Form 4: a request described by the server: a URI text or a descriptor object.
    /// Throws std::invalid_argument for null, other kinds, or an object without a text "uri".
    static Ptr Request(const nlohmann::json& descriptor, std::optional<std::vector<std::uint8_t>> content,
                    std::string contentType);
    /// Form 5: starts a prepared request; a body without a type goes as "application/binary".
    /// Throws std::logic_error when there is no application object to poll it.
    static Ptr Start(PreparedRequest request, std::optional<std::vector<std::uint8_t>> data, std::string contentType);

    /// Number of requests started and not yet handled.
    [[nodiscard]] static std::size_t InFlight();

    /// One polling step of this request at real time `now`; true once it has been handled.
    bool WaitForCompletion(std::chrono::steady_clock::time_point now);

    /// "Name/version (platform)", built on first use.
    static const std::string& userAgent();
    static std::string GenerateUserAgentString();

    /// RFC 1123 form, e.g. "Sun, 06 Nov 1994 08:49:37 GMT".
    [[nodiscard]] static std::string DateString(HttpTime date);
    /// Parses exactly the RFC 1123 form; any other yields false and `MinDate`.
    [[nodiscard]] static bool TryParseDate(const std::string& text, HttpTime& date);
    /// The minimum date (0001-01-01), meaning "none".
    static const HttpTime MinDate;
    /// The latest date a stored time may reach.
    static const HttpTime MaxDate;

    /// The prepared request (read only once started).
    [[nodiscard]] const PreparedRequest& request() const { return request_; }

    ~BriskoHttp();
    BriskoHttp(const BriskoHttp&) = delete;
    BriskoHttp& operator=(const BriskoHttp&) = delete;

private:
    BriskoHttp() = default;
    static void AttachHeaders(PreparedRequest& request);
    void Perform();  // worker thread

    PreparedRequest request_;
    std::optional<std::vector<std::uint8_t>> data_;
    std::atomic<bool> complete_{false};
    std::atomic<bool> abort_{false};
    bool handled_ = false;
    std::optional<std::chrono::steady_clock::time_point> started_;

    static std::string userAgent_;
};
