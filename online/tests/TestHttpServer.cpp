/*
 * Accepts loopback connections on one background thread and handles them strictly in turn: an
 * optional TLS handshake, one request read and recorded, the handler's reply written, then the
 * connection closed. The constructor has the socket and certificates ready before it starts the
 * thread, and the destructor stops and joins the thread before it releases them. The handler runs
 * on that thread, so whatever it shares with the test needs its own lock. The request log is
 * guarded by mutex_, and stop_ ends both the accept loop and a reply's delay.
 */
#include "online/tests/TestHttpServer.h"

#include <chrono>
#include <csignal>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace {

// One way to read and write for both kinds of connection; a null `ssl` means plain. It owns
// neither the descriptor nor the SSL object: Serve releases them.
struct Conn {
    int fd;
    SSL* ssl;
    // A call may take just part of the data, so it repeats from where the last one ended. False
    // when the peer has gone or an error occurred; some of the data may then have been sent.
    bool Write(const std::string& data)
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const int n = ssl != nullptr ? SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done))
                                         : static_cast<int>(::send(fd, data.data() + done, data.size() - done,
                                                                   MSG_NOSIGNAL));
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Zero or less means the peer closed, an error, or no data within the socket's receive
    // time-out; callers treat them alike.
    int Read(char* buf, int size)
    {
        return ssl != nullptr ? SSL_read(ssl, buf, size) : static_cast<int>(::recv(fd, buf, size, 0));
    }
};

std::string Lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be.
    for (auto& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    // A text of blanks alone gives an empty string; without that test substr would throw on npos.
    // " text/plain" becomes "text/plain".
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

TestHttpServer::Tls TestHttpServer::Fixture(const std::string& leafName, std::vector<std::string> chain)
{
    const std::string dir = std::string(ZS_FIXTURES_DIR) + "/online/";
    Tls tls{dir + leafName + ".pem", dir + leafName + ".key", {}};
    for (const auto& c : chain) {
        tls.chainFiles.push_back(dir + c + ".pem");
    }
    return tls;
}

TestHttpServer::TestHttpServer(Handler handler, std::optional<Tls> tls) : handler_(std::move(handler))
{
    // SSL_write cannot be given MSG_NOSIGNAL, so a client that hangs up early would end the test
    // process with SIGPIPE. The setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_file(ctx, tls->certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(ctx);
            throw std::runtime_error("test server: cannot load " + tls->certFile);
        }
        for (const auto& file : tls->chainFiles) {
            FILE* f = std::fopen(file.c_str(), "r");
            X509* cert = f != nullptr ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
            if (f != nullptr) {
                std::fclose(f);
            }
            // On success the context takes over the certificate, so it is not freed here.
            if (cert == nullptr || SSL_CTX_add_extra_chain_cert(ctx, cert) != 1) {
                SSL_CTX_free(ctx);
                throw std::runtime_error("test server: cannot load " + file);
            }
        }
        sslCtx_ = ctx;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so several servers can run at once. The number is
    // known after bind, which is why getsockname follows.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0) {
        throw std::runtime_error("test server: cannot listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses the socket and the TLS context straight away.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    // The order is fixed: the thread polls the socket and uses the context until it is joined, so
    // both are released afterwards. For a plain server the context is null, which SSL_CTX_free
    // accepts.
    stop_ = true;
    acceptThread_.join();
    ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(sslCtx_));
}

std::string TestHttpServer::Url(const std::string& path) const
{
    return std::string(sslCtx_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<TestRequest> TestHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::RequestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void TestHttpServer::AcceptLoop()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Waits at most 20 ms at a time so that stop_ is noticed; a bare accept would block the
        // destructor until another client came.
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        Serve(fd);
    }
}

void TestHttpServer::Serve(int fd)
{
    // A client that connects and then stays silent would otherwise hold the one thread for good.
    // The limit of 5 s applies to each read, those of the handshake included.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    Conn conn{fd, nullptr};
    if (sslCtx_ != nullptr) {
        conn.ssl = SSL_new(static_cast<SSL_CTX*>(sslCtx_));
        SSL_set_fd(conn.ssl, fd);
        if (SSL_accept(conn.ssl) != 1) {
            // A client that rejects the certificate is an expected case. Its errors are cleared so
            // that they are not taken for those of a later connection on this thread.
            ERR_clear_error();
            SSL_free(conn.ssl);
            ::close(fd);
            return;
        }
    }
    std::string in;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    // The header can arrive in pieces, and the last piece may already hold the start of the body.
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
        const int n = conn.Read(buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        in.append(buf, static_cast<std::size_t>(n));
    }
    if (headerEnd != std::string::npos) {
        TestRequest req;
        std::size_t pos = in.find("\r\n");
        const std::string requestLine = in.substr(0, pos);
        const auto sp1 = requestLine.find(' ');
        const auto sp2 = requestLine.find(' ', sp1 + 1);
        req.method = requestLine.substr(0, sp1);
        req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        // `pos` stands on the line break before the next header line. The last line ends at
        // headerEnd, which stops the loop, and a request without headers does not enter it.
        while (pos < headerEnd) {
            const auto next = in.find("\r\n", pos + 2);
            const std::string line = in.substr(pos + 2, next - pos - 2);
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                req.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
            }
            pos = next;
        }
        req.body = in.substr(headerEnd + 4);
        const std::string length = req.Header("content-length");
        const std::size_t want = length.empty() ? 0 : std::stoul(length);
        // Fetches what did not come along with the header. Without a Content-Length nothing more
        // is read; a body cut short is passed on as far as it came.
        while (req.body.size() < want) {
            const int n = conn.Read(buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            req.body.append(buf, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            // Recorded before the handler runs, so a request counts even while its answer is
            // delayed. The lock ends here, which lets a handler call Requests().
            requests_.push_back(req);
        }
        const TestReply reply = handler_(req);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers) {
            out += name + ": " + value + "\r\n";
        }
        if (reply.sendContentLength) {
            // declaredLength replaces the real size when it is set, so a test can announce more or
            // less than is sent.
            out += "Content-Length: " + std::to_string(reply.declaredLength.value_or(reply.body.size())) + "\r\n";
        }
        out += "Connection: close\r\n\r\n";
        // A HEAD answer keeps the Content-Length of the body but must not carry the body.
        if (req.method != "HEAD") {
            out += reply.body;
        }
        if (!stop_) {
            (void)conn.Write(out);
        }
    }
    if (conn.ssl != nullptr) {
        // Sends the TLS closing notice before the socket closes, so that a client reading up to
        // the close can tell a finished body from a broken connection.
        SSL_shutdown(conn.ssl);
        SSL_free(conn.ssl);
    }
    ::close(fd);
}
