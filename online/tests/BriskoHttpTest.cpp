/*
 * Runs BriskoHttp requests against a local TestHttpServer and compares both ends: what the server
 * received and which result fields the client filled. A handler turns the incoming request into a
 * TestReply, the test starts a request, waits for it to end by pumping, and then reads the result.
 * A finished request is judged by errorMessage and webException together, because some failures
 * set the message and leave webException at 0. The body lands in text or bytes, and both are
 * optional. The date test at the end needs neither server nor fixture.
 */
#include "online/BriskoHttp.h"
#include "online/tests/OnlineTestSupport.h"
#include "online/tests/TestHttpServer.h"

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;

// Adds nothing to OnlineTest; it gives these tests a suite name of their own while setup and
// teardown come from the base.
class BriskoHttpTest : public OnlineTest {};

TEST_F(BriskoHttpTest, GetSendsAgentAndLanguageAndFillsText)
{
    TestHttpServer server([](const TestRequest&) {
        return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, "hello"};
    });
    auto http = BriskoHttp::Request("GET", server.Url("/a"), std::map<std::string, std::string>{{"X-Test", "1"}});
    Await(http);
    EXPECT_FALSE(http->errorMessage);
    EXPECT_EQ(http->webException, 0);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(http->text);
    EXPECT_EQ(*http->text, "hello");
    ASSERT_EQ(server.RequestCount(), 1u);
    // Copies the recorded request. The header sent as X-Test is looked up below in lower case.
    const auto req = server.Requests()[0];
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.Header("user-agent"), "ZorbiSkater/1.0 (Android)");
    EXPECT_EQ(req.Header("accept-language"), "en");
    EXPECT_EQ(req.Header("x-test"), "1");
}

// The content type decides which of the two optionals is filled, and the other one must stay
// unset. Parameters after the type do not matter: "application/json; charset=utf-8" still counts
// as text.
TEST_F(BriskoHttpTest, BodyGoesToTextOrBytesByContentType)
{
    struct Case {
        const char* type;
        bool sendLength;
        bool wantText;
        bool wantBytes;
    };
    const Case cases[] = {
        {"text/html", true, true, false},
        {"application/json", true, true, false},
        {"application/json; charset=utf-8", true, true, false},
        {"application/octet-stream", true, false, true},
        {"application/octet-stream", false, false, true},  // no Content-Length: the body still arrives
    };
    for (const auto& c : cases) {
        // A fresh server for each row. It captures the row by reference, which holds because the
        // server is destroyed before the loop moves on.
        TestHttpServer server([&](const TestRequest&) {
            TestReply r{200, "OK", {{"Content-Type", c.type}}, "{\"a\":1}"};
            r.sendContentLength = c.sendLength;
            return r;
        });
        auto http = BriskoHttp::Request("GET", server.Url("/"), std::map<std::string, std::string>{});
        Await(http);
        SCOPED_TRACE(c.type);
        EXPECT_FALSE(http->errorMessage);
        EXPECT_EQ(http->text.has_value(), c.wantText);
        ASSERT_EQ(http->bytes.has_value(), c.wantBytes);
        if (c.wantBytes) {
            EXPECT_EQ(std::string(http->bytes->begin(), http->bytes->end()), "{\"a\":1}");
        }
    }
}

// With an empty body bytes stays unset instead of holding an empty vector. A caller must therefore
// look at errorMessage, not at bytes, to tell success from failure.
TEST_F(BriskoHttpTest, EmptyBinaryBodyIsSuccessWithoutBytes)
{
    TestHttpServer server([](const TestRequest&) {
        return TestReply{200, "OK", {{"Content-Type", "application/octet-stream"}}, ""};
    });
    auto http = BriskoHttp::Request("GET", server.Url("/"), std::map<std::string, std::string>{});
    Await(http);
    EXPECT_FALSE(http->errorMessage);
    EXPECT_FALSE(http->bytes);
    ASSERT_TRUE(http->response);
    EXPECT_EQ(http->response->contentLength, 0);
}

TEST_F(BriskoHttpTest, ShortBodyIsStreamTooShort)
{
    TestHttpServer server([](const TestRequest&) {
        TestReply r{200, "OK", {{"Content-Type", "application/octet-stream"}}, "12345"};
        // Announces 100 bytes while the body has 5, so the connection ends 95 bytes early.
        r.declaredLength = 100;
        return r;
    });
    auto http = BriskoHttp::Request("GET", server.Url("/"), std::map<std::string, std::string>{});
    Await(http);
    ASSERT_TRUE(http->errorMessage);
    EXPECT_EQ(*http->errorMessage, "stream too short");
    EXPECT_FALSE(http->bytes);
    // This failure shows in errorMessage alone. Code that checks nothing but webException would
    // take the cut body for a success.
    EXPECT_EQ(http->webException, 0);
}

// The cap is inclusive: 5000 bytes fail under a cap of 4096 and pass under a cap of exactly 5000.
TEST_F(BriskoHttpTest, BodiesPastTheCallersCapFail)
{
    const std::string body(5000, 'x');
    TestHttpServer server([&](const TestRequest& req) {
        TestReply r{200, "OK", {{"Content-Type", "application/octet-stream"}}, body};
        // Without a Content-Length the client cannot know the size in advance, so the two paths
        // cover a size that is announced and one found out while reading.
        r.sendContentLength = req.target == "/sized";
        return r;
    });
    for (const char* path : {"/sized", "/unsized"}) {
        SCOPED_TRACE(path);
        // Start takes a prepared request directly, which lets the test set maxBodyBytes without
        // going through a descriptor.
        BriskoHttp::PreparedRequest capped;
        capped.uri = server.Url(path);
        capped.maxBodyBytes = 4096;
        auto refused = BriskoHttp::Start(capped, std::nullopt, "");
        Await(refused);
        EXPECT_EQ(refused->webException, BriskoHttp::ReceiveFailure);
        ASSERT_TRUE(refused->errorMessage);
        EXPECT_EQ(*refused->errorMessage, "response body larger than 4096 bytes");
        EXPECT_FALSE(refused->bytes);

        // Same address and same body; the cap is the one thing that changes.
        capped.maxBodyBytes = 5000;
        auto exact = BriskoHttp::Start(capped, std::nullopt, "");
        Await(exact);
        EXPECT_FALSE(exact->errorMessage);
        ASSERT_TRUE(exact->bytes);
        EXPECT_EQ(exact->bytes->size(), 5000u);
    }
}

// 304 is treated like 404 and 500: webException is ProtocolError and a message is set.
TEST_F(BriskoHttpTest, ErrorStatusAndNotModifiedAreProtocolErrors)
{
    for (int status : {404, 500, 304}) {
        TestHttpServer server([&](const TestRequest&) {
            return TestReply{status, "Nope", {{"Content-Type", "text/plain"}, {"ETag", "\"x\""}}, ""};
        });
        auto http = BriskoHttp::Request("GET", server.Url("/"), std::map<std::string, std::string>{});
        Await(http);
        EXPECT_EQ(http->webException, BriskoHttp::ProtocolError) << status;
        EXPECT_TRUE(http->errorMessage);
        // The response survives the error, so a caller can still read the status and headers such
        // as ETag. Code that handles 304 depends on that.
        ASSERT_TRUE(http->response);
        EXPECT_EQ(http->response->statusCode, status);
        EXPECT_EQ(http->response->Header("ETag"), "\"x\"");
        EXPECT_FALSE(http->text);
    }
}

// A descriptor is either a plain address or an object with a uri. The table pairs it with optional
// binary content and lists the method, content type, body and range header the server should see.
TEST_F(BriskoHttpTest, DescriptorsShapeTheRequest)
{
    TestHttpServer server([](const TestRequest&) { return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, ""}; });
    const std::vector<std::uint8_t> blob = {1, 2, 3};
    struct Case {
        nlohmann::json descriptor;
        std::optional<std::vector<std::uint8_t>> content;
        std::string method, contentType, body, range;
    };
    const std::string u = server.Url("/up");
    // A body or binary content turns the default GET into POST, and an explicit method wins over
    // that. GET drops its body. An object body is written as JSON and gets application/json even
    // though contentType is empty, while a string body gets text/plain. Range ends are inclusive,
    // so 0 and 103 give "bytes=0-103", which is 104 bytes; without rangeEnd the range stays open,
    // as in "bytes=50-".
    const Case cases[] = {
        {u, std::nullopt, "GET", "", "", ""},
        {u, blob, "POST", "application/binary", "\x01\x02\x03", ""},
        {{{"uri", u}, {"method", "GET"}, {"body", "dropped"}}, std::nullopt, "GET", "", "", ""},
        {{{"uri", u}, {"body", {{"k", 1}}}, {"contentType", ""}}, std::nullopt, "POST", "application/json",
         "{\"k\":1}", ""},
        {{{"uri", u}, {"body", "hi"}, {"method", "PUT"}}, std::nullopt, "PUT", "text/plain", "hi", ""},
        {{{"uri", u}, {"range", 0}, {"rangeEnd", 103}}, std::nullopt, "GET", "", "", "bytes=0-103"},
        {{{"uri", u}, {"range", 50}, {"headers", {{"X-N", 5}}}, {"referer", "https://r.test/"}}, std::nullopt, "GET",
         "", "", "bytes=50-"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // One server serves the whole table, so each request must finish before the next starts.
        // Otherwise back() could return another row's request and the count would not be i + 1.
        Await(BriskoHttp::Request(c.descriptor, c.content, ""));
        ASSERT_EQ(server.RequestCount(), i + 1);
        const auto req = server.Requests().back();
        SCOPED_TRACE(c.descriptor.dump());
        EXPECT_EQ(req.method, c.method);
        EXPECT_EQ(req.Header("content-type"), c.contentType);
        EXPECT_EQ(req.body, c.body);
        EXPECT_EQ(req.Header("range"), c.range);
    }
    // Relies on the row with the extra headers being last in the table; a row appended after it
    // would break these two checks. The JSON number 5 is sent as the text "5".
    EXPECT_EQ(server.Requests().back().Header("x-n"), "5");
    EXPECT_EQ(server.Requests().back().Header("referer"), "https://r.test/");
    // A descriptor without a usable address throws from Request itself instead of being reported
    // through errorMessage. Null, an object without uri and a bare number are covered.
    EXPECT_THROW((void)BriskoHttp::Request(nlohmann::json(), std::nullopt, ""), std::invalid_argument);
    EXPECT_THROW((void)BriskoHttp::Request(nlohmann::json{{"method", "GET"}}, std::nullopt, ""),
                 std::invalid_argument);
    EXPECT_THROW((void)BriskoHttp::Request(nlohmann::json(3), std::nullopt, ""), std::invalid_argument);
}

TEST_F(BriskoHttpTest, SilentServerIsAbortedAtTheTimeout)
{
    TestHttpServer server([](const TestRequest&) {
        TestReply r{200, "OK", {}, "late"};
        // The server waits 5 seconds while the client's timeout is 1 second.
        r.delayMs = 5000;
        return r;
    });
    // Taken before the request starts, so the measured time cannot come out shorter than the
    // timeout.
    const auto start = Clock::now();
    auto http = BriskoHttp::Request(nlohmann::json{{"uri", server.Url("/slow")}, {"timeout", 1}}, std::nullopt, "");
    EXPECT_EQ(http->timeout, 1);
    Await(http);
    const auto took = Clock::now() - start;
    EXPECT_EQ(http->webException, BriskoHttp::RequestCanceled);
    EXPECT_TRUE(http->errorMessage);
    EXPECT_FALSE(http->response);
    EXPECT_GE(took, std::chrono::seconds(1));
    // The upper bound lies below the server's 5 second delay, which proves that the timeout ended
    // the request and not the late reply.
    EXPECT_LT(took, std::chrono::milliseconds(4000));
}

TEST_F(BriskoHttpTest, ThrowingCallbackStillEndsTheRequest)
{
    TestHttpServer server([](const TestRequest&) { return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, "x"}; });
    auto http = BriskoHttp::Request("GET", server.Url("/"), std::map<std::string, std::string>{});
    int calls = 0;
    // Set after Request has returned, so the request must not complete before the caller gets the
    // chance to attach its callback.
    http->onResponse = [&](BriskoHttp&) {
        ++calls;
        throw std::runtime_error("boom");
    };
    // Waits for the in-flight count instead of a result. If the exception kept the request from
    // being released, the count would never reach zero and PumpUntil would fail.
    ASSERT_TRUE(PumpUntil([] { return BriskoHttp::InFlight() == 0; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(BriskoHttpTest, RedirectsStayOnTheOrigin)
{
    // Declared before the server whose handler captures it, so it is also destroyed after it. The
    // differing port alone makes it another origin.
    TestHttpServer other([](const TestRequest&) { return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, "other"}; });
    TestHttpServer server([&](const TestRequest& req) {
        if (req.target == "/old") {
            // A relative Location is resolved against the address of the request.
            return TestReply{302, "Found", {{"Location", "/new"}}, ""};
        }
        if (req.target == "/away") {
            return TestReply{301, "Moved", {{"Location", other.Url("/x")}}, ""};
        }
        return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, "new"};
    });
    auto http = BriskoHttp::Request("GET", server.Url("/old"), std::map<std::string, std::string>{});
    Await(http);
    ASSERT_TRUE(http->text);
    EXPECT_EQ(*http->text, "new");
    // responseUri holds the address that finally answered, not the one asked for.
    EXPECT_EQ(http->response->responseUri, server.Url("/new"));

    auto away = BriskoHttp::Request("GET", server.Url("/away"), std::map<std::string, std::string>{});
    Await(away);
    EXPECT_TRUE(away->errorMessage);
    EXPECT_FALSE(away->text);
    // Zero requests shows that the foreign address was never contacted, not merely that its answer
    // was thrown away.
    EXPECT_EQ(other.RequestCount(), 0u);
}

TEST_F(BriskoHttpTest, RefusedConnectionIsConnectFailure)
{
    int port = 0;
    {
        // Opened and closed just to obtain a port number on which nothing listens any more.
        TestHttpServer gone([](const TestRequest&) { return TestReply{}; });
        port = gone.port();
    }
    auto http = BriskoHttp::Request("GET", "http://127.0.0.1:" + std::to_string(port) + "/",
                                    std::map<std::string, std::string>{});
    Await(http);
    EXPECT_EQ(http->webException, BriskoHttp::ConnectFailure);
    EXPECT_TRUE(http->errorMessage);
}

TEST(BriskoHttpDate, FormatsAndParsesOnlyRfc1123)
{
    using namespace std::chrono;
    const HttpTime t = sys_days{year{1994} / 11 / 6} + hours{8} + minutes{49} + seconds{37};
    EXPECT_EQ(BriskoHttp::DateString(t), "Sun, 06 Nov 1994 08:49:37 GMT");
    HttpTime parsed;
    ASSERT_TRUE(BriskoHttp::TryParseDate("Sun, 06 Nov 1994 08:49:37 GMT", parsed));
    EXPECT_EQ(parsed, t);
    // Refused in turn: the RFC 850 form, the asctime form, a wrong weekday (6 November 1994 was a
    // Sunday), UTC in place of GMT, an empty text and a day that does not exist.
    for (const char* bad : {"Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994", "Mon, 06 Nov 1994 08:49:37 GMT",
                            "Sun, 06 Nov 1994 08:49:37 UTC", "", "Sun, 31 Feb 1994 08:49:37 GMT"}) {
        EXPECT_FALSE(BriskoHttp::TryParseDate(bad, parsed)) << bad;
        // A failed parse overwrites the output with MinDate. On the first pass parsed still holds
        // the good date from above, so leaving it untouched would be noticed.
        EXPECT_EQ(parsed, BriskoHttp::MinDate);
    }
}

}  // namespace
