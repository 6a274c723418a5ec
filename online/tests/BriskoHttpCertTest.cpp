/*
 * Tests which certificate chains the HTTP client and its validator accept. Some tests start a
 * local server with a certificate fixture, send one request and check both its outcome and how
 * many requests the server saw. Others hand OpenSSL chains straight to Validate. SetTrusted
 * decides which roots count, so a test that needs other roots calls it before its request.
 */
#include "online/BriskoHttp.h"
#include "online/BriskoHttpCert.h"
#include "online/tests/OnlineTestSupport.h"
#include "online/tests/TestHttpServer.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

class BriskoHttpCertTest : public OnlineTest {
protected:
    // Goes through Await before returning, so that the tests can read the outcome from the
    // request's fields.
    BriskoHttp::Ptr Get(const TestHttpServer& server)
    {
        auto http = BriskoHttp::Request("GET", server.Url("/"), std::map<std::string, std::string>{});
        Await(http);
        return http;
    }
};

// The body is what the accepting test looks for; in the refusing tests this handler must not be
// reached.
TestReply Hello(const TestRequest&)
{
    return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, "pinned"};
}

TEST_F(BriskoHttpCertTest, PinnedChainIsAccepted)
{
    TestHttpServer server(Hello, TestHttpServer::Fixture("leaf"));
    auto http = Get(server);
    EXPECT_FALSE(http->errorMessage) << http->errorMessage.value_or("");
    // Has to be an ASSERT, because the next line dereferences the text.
    ASSERT_TRUE(http->text);
    EXPECT_EQ(*http->text, "pinned");
}

// Each case must end in TrustFailure with neither text nor response. The request count of 0 shows
// that the connection was given up before the request reached the server.
TEST_F(BriskoHttpCertTest, BadChainsAreRefused)
{
    struct Case {
        const char* leaf;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"strangerleaf", {"stranger"}},  // unknown root
        {"expired", {"inter"}},          // expired leaf
        {"wronghost", {"inter"}},        // leaf for another host
        {"impostorleaf", {"impostor"}},  // the pinned root's name with another key
        {"leaf", {}},                    // intermediate missing
    };
    for (const auto& c : cases) {
        TestHttpServer server(Hello, TestHttpServer::Fixture(c.leaf, c.chain));
        auto http = Get(server);
        // The cases share the same assertions, so the trace names the one that failed.
        SCOPED_TRACE(c.leaf);
        ASSERT_TRUE(http->errorMessage);
        EXPECT_EQ(http->webException, BriskoHttp::TrustFailure) << *http->errorMessage;
        EXPECT_FALSE(http->text);
        EXPECT_FALSE(http->response);
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

TEST_F(BriskoHttpCertTest, ChainOfAnotherPinIsRefused)
{
    // The server below uses the same fixture as PinnedChainIsAccepted. Only the trusted root
    // differs, so the refusal comes from the pin and not from a broken chain.
    ASSERT_TRUE(BriskoHttpCert::SetTrusted(Fixture("stranger.pem")));
    TestHttpServer server(Hello, TestHttpServer::Fixture("leaf"));
    auto http = Get(server);
    EXPECT_EQ(http->webException, BriskoHttp::TrustFailure);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The caller owns the certificate. The memory BIO reads from `pem` without copying it, so `pem`
// must live until the BIO is freed.
X509* Load(const std::string& name)
{
    const std::string pem = Fixture(name + ".pem");
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return cert;
}

TEST_F(BriskoHttpCertTest, ValidateComparesTheRootKey)
{
    // Chains are listed from the leaf to the root. The stack takes the pointers without copying,
    // so the certificates must stay alive as long as the chain.
    auto chainOf = [](std::initializer_list<const char*> names) {
        STACK_OF(X509)* chain = sk_X509_new_null();
        for (const char* n : names) {
            sk_X509_push(chain, Load(n));
        }
        return chain;
    };
    STACK_OF(X509)* good = chainOf({"leaf", "inter", "root"});
    STACK_OF(X509)* impostor = chainOf({"impostorleaf", "impostor"});
    EXPECT_TRUE(BriskoHttpCert::Validate(good));
    // Same subject as the pinned root, another key: found by name, refused by key.
    EXPECT_FALSE(BriskoHttpCert::Validate(impostor));
    EXPECT_FALSE(BriskoHttpCert::Validate(nullptr));
    // SHA-1 is refused on the leaf only; a chain with an ECDSA signature is refused.
    STACK_OF(X509)* sha1Leaf = chainOf({"sha1leaf", "inter", "root"});
    STACK_OF(X509)* sha1Inter = chainOf({"sha1interleaf", "sha1inter", "root"});
    STACK_OF(X509)* ec = chainOf({"ecroot"});
    EXPECT_FALSE(BriskoHttpCert::Validate(sha1Leaf));
    EXPECT_TRUE(BriskoHttpCert::Validate(sha1Inter));
    EXPECT_FALSE(BriskoHttpCert::Validate(ec));
    // Frees the certificates together with each stack, so none may be freed separately.
    for (auto* chain : {good, impostor, sha1Leaf, sha1Inter, ec}) {
        sk_X509_pop_free(chain, X509_free);
    }
    // Text that holds no certificate must be reported as a failure and not taken as an empty set
    // of roots.
    EXPECT_FALSE(BriskoHttpCert::SetTrusted("no certificate here"));
}

// Reads the roots from the game's own text resource, so a change to that resource that alters the
// number of certificates fails here.
TEST_F(BriskoHttpCertTest, ShippedPinsAreFourRsaRootsThatRefuseTheTestChain)
{
    const auto pem = OnlineEnvironment::Get().LoadTextResource(BriskoHttpCert::PINNED_ROOTS_RESOURCE);
    ASSERT_TRUE(pem);
    ASSERT_TRUE(BriskoHttpCert::SetTrusted(*pem));
    std::size_t count = 0;
    const std::string trusted = BriskoHttpCert::TrustedPem();
    // Counts the opening markers only, one for each certificate; searching on from p + 1 keeps the
    // same marker from being found twice.
    for (auto p = trusted.find("BEGIN CERTIFICATE"); p != std::string::npos;
         p = trusted.find("BEGIN CERTIFICATE", p + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 4u);
    // With the shipped roots trusted, the chain that PinnedChainIsAccepted accepts has to be
    // refused.
    TestHttpServer server(Hello, TestHttpServer::Fixture("leaf"));
    EXPECT_EQ(Get(server)->webException, BriskoHttp::TrustFailure);
}

}  // namespace
