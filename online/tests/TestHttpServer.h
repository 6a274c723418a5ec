#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// One request as the test server received it.
struct TestRequest {
    std::string method;
    std::string target;                         ///< path and query
    std::map<std::string, std::string> headers; ///< names lower-cased
    std::string body;
    [[nodiscard]] std::string Header(const std::string& lowerName) const
    {
        auto it = headers.find(lowerName);
        return it != headers.end() ? it->second : std::string();
    }
};

/// The answer the test's handler gives.
struct TestReply {
    TestReply() = default;
    TestReply(int status_, std::string reason_, std::vector<std::pair<std::string, std::string>> headers_,
              std::string body_)
        : status(status_), reason(std::move(reason_)), headers(std::move(headers_)), body(std::move(body_))
    {
    }
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool sendContentLength = true;           ///< false: no Content-Length, the close ends the body
    std::optional<std::size_t> declaredLength; ///< a Content-Length other than the body's size
    int delayMs = 0;                         ///< wait before answering (cut short when the server stops)
};

/// A small HTTP/1.1 server on 127.0.0.1 for the online tests, plain or TLS. It
/// serves one connection at a time, one request per connection, on its own thread.
class TestHttpServer {
public:
    using Handler = std::function<TestReply(const TestRequest&)>;

    /// TLS material: the leaf's certificate, its key and the chain sent after it.
    struct Tls {
        std::string certFile;
        std::string keyFile;
        std::vector<std::string> chainFiles;
    };

    explicit TestHttpServer(Handler handler, std::optional<Tls> tls = std::nullopt);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    /// "http(s)://127.0.0.1:<port>" followed by `path`.
    [[nodiscard]] std::string Url(const std::string& path) const;
    /// Requests that reached the handler so far.
    [[nodiscard]] std::vector<TestRequest> Requests() const;
    [[nodiscard]] std::size_t RequestCount() const;

    /// TLS with a fixture certificate of tests/fixtures/online ("leaf", "expired", ...)
    /// sent with the test intermediate (or with `chain` when given).
    static Tls Fixture(const std::string& leafName, std::vector<std::string> chain = {"inter"});

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler handler_;
    void* sslCtx_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<TestRequest> requests_;
};
