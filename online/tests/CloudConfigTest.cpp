/*
 * Covers signed texts and the cloud configuration built on them. A document is signed with a test
 * key, served by a local HTTPS server, verified by BriskoKey, cached, and then used to build
 * addresses from templates with ${...} placeholders. SignedTextTest swaps the public key, and
 * CloudConfigTest adds the server and the device values on top. The key, the configuration and the
 * environment are shared by the whole process, so the fixtures put back the key and main address
 * and reset the configuration. Calling CloudConfig::Reset within a test stands for a new launch
 * that keeps its files.
 */
#include "online/Base64Url.h"
#include "online/BriskoKey.h"
#include "online/CloudConfig.h"
#include "online/DownloadCache.h"
#include "online/tests/OnlineTestSupport.h"
#include "online/tests/TestHttpServer.h"

#include <cstdlib>
#include <mutex>

#include "online/tests/SignedTextTestSupport.h"

namespace {

using online_testing::SignWithTestKey;

class SignedTextTest : public OnlineTest {
protected:
    // Installs the public half of the test key; without it nothing signed by SignWithTestKey would
    // verify.
    void SetUp() override
    {
        OnlineTest::SetUp();
        ASSERT_TRUE(BriskoKey::SetPublicKey(Fixture("sign-test.pub")));
    }
    // Puts the game's own key back, since the key is global and later tests would otherwise verify
    // against the test key.
    void TearDown() override
    {
        ASSERT_TRUE(BriskoKey::SetPublicKey(ReadFile(std::string(ZS_CONTENT_DIR) + "/Zorbi/Settings/SigningKey.txt")));
        OnlineTest::TearDown();
    }
};

TEST_F(SignedTextTest, SignatureCoversTheBodyExactly)
{
    const std::string body = "{\"uri\":\"https://h.test/next\"}\n";
    const std::string signedText = SignWithTestKey(body);
    EXPECT_EQ(BriskoKey::GetVerifiedString(signedText), body);
    // Other "//sig-" lines are skipped; a CR before the LF belongs to the line end.
    std::string crlf = signedText;
    crlf.insert(crlf.find('\n'), "\r");
    EXPECT_EQ(BriskoKey::GetVerifiedString("//sig-1:whatever\n" + crlf), body);

    std::string changed = signedText;
    // Flips one bit close to the end, inside the body: the closing quote becomes #. The signature
    // itself is unchanged, so the mismatch must be found in the content.
    changed[changed.size() - 3] ^= 1;
    EXPECT_EQ(BriskoKey::GetVerifiedString(changed), std::nullopt);
    // Refused in turn: no sig-0 line, no signature at all, a signature line without an end, text
    // that is not base64, a signature that does not match, and a prefix that is cut off.
    for (const std::string& bad : {std::string("//sig-1:abc\n") + body, body, std::string("//sig-0:AAAA"),
                                  std::string("//sig-0:not base64!\n") + body, std::string("//sig-0:AAAA\n") + body,
                                  std::string("//si")}) {
        EXPECT_EQ(BriskoKey::GetVerifiedString(bad), std::nullopt) << bad;
    }
    // A missing text passes through as a missing result, so an absent download needs no check of
    // its own.
    EXPECT_EQ(BriskoKey::GetVerifiedString(std::nullopt), std::nullopt);
}

TEST_F(SignedTextTest, ToolSignsWhatTheGameVerifies)
{
    const auto in = dir_ / "doc.json";
    const auto out = dir_ / "doc.signed";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool reads it.
    std::ofstream(in) << "{\"a\":\"b\"}";
    const std::string cmd = "sh " + std::string(ZS_SOURCE_DIR) + "/tools/sign-text " + ZS_FIXTURES_DIR +
                            "/online/sign-test.key " + in.string() + " " + out.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(BriskoKey::GetVerifiedString(ReadFile(out)), "{\"a\":\"b\"}");
}

TEST(Base64Url, EncodesWithoutPaddingAndEscapesValues)
{
    // 16 bytes are 128 bits, which need 22 characters; padded base64 would add "==". Three bytes
    // of 0xfb give the groups 62, 63, 47 and 59, written "-_v7", so both characters special to the
    // URL alphabet appear. The last byte alone gives "-w".
    EXPECT_EQ(Base64Url::Encode(std::vector<std::uint8_t>(16, 0xfb)), "-_v7-_v7-_v7-_v7-_v7-w");
    EXPECT_EQ(Base64Url::Encode({}), "");
    // Escapes use lower-case hex digits, and é becomes its two UTF-8 bytes, c3 and a9.
    EXPECT_EQ(Base64Url::EscapeUriValue("a b/c?d=é"), "a%20b%2fc%3fd%3d%c3%a9");
}

/// The configuration service against a loopback server.
class CloudConfigTest : public SignedTextTest {
protected:
    void SetUp() override
    {
        SignedTextTest::SetUp();
        CloudConfig::Reset();
        auto& env = OnlineEnvironment::Get();
        // The space is deliberate test data: it must arrive as %20 in the user id request.
        env.deviceId = "dev 1";
        env.countryCode = "SE";
        // Runs with a certificate because the address builders refuse plain http. The handler is
        // looked up anew for each request, so a test can change the replies while the server keeps
        // running.
        server_ = std::make_unique<TestHttpServer>(
            [this](const TestRequest& req) {
                std::lock_guard lock(mutex_);
                return handler_(req);
            },
            TestHttpServer::Fixture("leaf"));
        // Can be set only once the server exists, since its address is not known before.
        CloudConfig::mainUri = server_->Url("/master");
    }
    void TearDown() override
    {
        CloudConfig::Reset();
        CloudConfig::mainUri = CloudConfig::DEFAULT_MAIN_URI;
        server_.reset();
        SignedTextTest::TearDown();
    }
    // Replaces the reply function under the same lock the server holds while answering, so a reply
    // never sees a half-assigned handler.
    void Serve(std::function<TestReply(const TestRequest&)> handler)
    {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    // Builds a signed document whose addresses point at the test server. The extra text goes in
    // just before the closing brace and so has to start with a comma, as in
    // ,"updateRequired":"true".
    std::string Document(const std::string& extra = "")
    {
        const std::string base = server_->Url("");
        return SignWithTestKey("{\"uri\":\"" + base + "/master\",\"replaySubmit\":\"" + base +
                               "/submit?u=${user_id}&n=${length}&h=${md5}\",\"replayFetch\":\"" + base +
                               "/old/${replay_id}\",\"replayFetch2\":\"" + base +
                               "/r/${replay_id}?u=${user_id}\",\"getUserId\":\"" + base +
                               "/uid?d=${device_id}&c=${country_code}\",\"imageShareText\":\"Look!\"" + extra + "}");
    }
    // Turns the callback into a return value by pumping until it has run. A null result means that
    // there is no usable document.
    CloudConfig::Ptr Current()
    {
        bool done = false;
        CloudConfig::Ptr out;
        CloudConfig::GetCurrent([&](CloudConfig::Ptr c) {
            out = c;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return out;
    }
    // The same for calls that answer with a text: the caller gets a callback to pass on, and its
    // value is returned.
    std::optional<std::string> Await(const std::function<void(CloudConfig::TextCallback)>& call)
    {
        bool done = false;
        std::optional<std::string> out;
        call([&](std::optional<std::string> t) {
            out = t;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return out;
    }

    // Guards handler_, which is written by the test and read while answering.
    std::mutex mutex_;
    std::function<TestReply(const TestRequest&)> handler_;
    // Declared last, so it would be destroyed before the handler and mutex its replies use.
    std::unique_ptr<TestHttpServer> server_;
};

TEST_F(CloudConfigTest, DocumentIsFetchedCachedAndUsedOfflineOnTheNextStart)
{
    const std::string doc = Document();
    Serve([&](const TestRequest&) {
        return TestReply{200, "OK", {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "max-age=3600"}},
                         doc};
    });
    EXPECT_EQ(CloudConfig::GetImageShareText(), std::nullopt);
    auto current = Current();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->valid);
    EXPECT_EQ(current->imageShareText, "Look!");
    EXPECT_EQ(current->replayFetchUri, server_->Url("/r/${replay_id}?u=${user_id}"));  // the "2" key wins
    // True because the chosen template contains ${user_id}, so an id has to be known before an
    // address can be built.
    EXPECT_TRUE(current->replayFetchRequiresUserId);
    EXPECT_EQ(CloudConfig::GetImageShareText(), "Look!");

    CloudConfig::Reset();  // a new launch, with the server gone
    Serve([](const TestRequest&) { return TestReply{503, "Unavailable", {}, ""}; });
    const std::size_t before = server_->RequestCount();
    current = Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->imageShareText, "Look!");
    // The unchanged count shows that the copy stored with max-age=3600 was used without asking;
    // the 503 was never even requested.
    EXPECT_EQ(server_->RequestCount(), before);
}

// A reply with status 200 and valid JSON still gives no configuration if the signature is absent,
// and none of its values leak out.
TEST_F(CloudConfigTest, UnsignedDocumentIsIgnored)
{
    Serve([](const TestRequest&) {
        return TestReply{200, "OK", {{"Content-Type", "application/json"}, {"Cache-Control", "max-age=3600"}},
                         "{\"imageShareText\":\"forged\"}"};
    });
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(CloudConfig::GetImageShareText(), std::nullopt);
}

TEST_F(CloudConfigTest, PlaceholdersAreFilledAndEscaped)
{
    const std::string doc = Document();
    Serve([&](const TestRequest& req) {
        // Finding the text at position 0 means the target starts with it. The first user of
        // ${user_id} triggers this extra request.
        if (req.target.rfind("/uid", 0) == 0) {
            EXPECT_EQ(req.target, "/uid?d=dev%201&c=SE");
            return TestReply{200, "OK", {{"Content-Type", "text/plain"}, {"Cache-Control", "max-age=3600"}}, "u/1&x"};
        }
        return TestReply{200, "OK", {{"Content-Type", "application/json"}, {"Cache-Control", "max-age=3600"}}, doc};
    });
    const std::vector<std::uint8_t> md5(16, 0xfb);
    // The id "u/1&x" becomes u%2f1%26x. Left as it is, its & would start a new query parameter.
    EXPECT_EQ(Await([&](auto cb) { CloudConfig::GetReplaySubmitUri(1234, md5, cb); }),
              server_->Url("/submit?u=u%2f1%26x&n=1234&h=-_v7-_v7-_v7-_v7-_v7-w"));
    // The slashes in the replay id are escaped too, so "../" cannot lead out of the /r/ path.
    EXPECT_EQ(Await([&](auto cb) { CloudConfig::GetReplayFetchUri("ab/../c d", cb); }),
              server_->Url("/r/ab%2f..%2fc%20d?u=u%2f1%26x"));

    // The user id is kept in the cache for the next launch.
    CloudConfig::Reset();
    const std::size_t before = server_->RequestCount();
    EXPECT_EQ(Await([&](auto cb) { CloudConfig::GetReplayFetchUri("r1", cb); }), server_->Url("/r/r1?u=u%2f1%26x"));
    EXPECT_EQ(server_->RequestCount(), before);
}

TEST_F(CloudConfigTest, BuildersNeedHttpsAndKeepEmptyUserIds)
{
    // A document can be built straight from signed text, without a server. The "2" key takes
    // precedence even when its value is unusable, so the plain replaySubmit is not a fallback.
    const auto doc = std::make_shared<CloudConfig>(
        SignWithTestKey("{\"replaySubmit\":\"http://plain.test/s?u=${user_id}\",\"replayFetch\":"
                        "\"https://h.test/r/${replay_id}?u=${user_id}\",\"replaySubmit2\":5}"));
    ASSERT_TRUE(doc->valid);
    EXPECT_EQ(doc->replaySubmitUri, std::nullopt);  // not a text: present without a value
    // A missing user id leaves the parameter empty instead of failing the whole address.
    EXPECT_EQ(doc->BuildReplayFetchUri(std::nullopt, "x"), "https://h.test/r/x?u=");
    CloudConfig plain(SignWithTestKey("{\"replaySubmit\":\"http://plain.test/s?n=${length}\"}"));
    // Valid and signed, but the template is plain http, so no address is handed out.
    EXPECT_EQ(plain.BuildReplaySubmitUri(std::nullopt, 1, {}), std::nullopt);
}

TEST_F(CloudConfigTest, UpdateAnswerListsTheVersionsThatNeedNoUpdate)
{
    // One row of the table. "@" in updateRequired is replaced by the address of the server's
    // /update page; other values go into the document as they are.
    struct Case {
        std::string updateRequired;
        std::string answer;
        std::string version;
        bool update;
    };
    const std::string list = "[\"1.4\",\"Android 1.5\"]";
    // The answer lists versions that are still fine. "Android 1.5" covers 1.5, and 1.6 is in
    // neither entry, so it needs the update. "true" decides without asking, and an answer that is
    // not a list, such as "false" or "{}", means no update.
    const Case cases[] = {
        {"@", list, "1.4", false}, {"@", list, "1.5", false}, {"@", list, "1.6", true}, {"true", "", "1.0", true},
        {"", "", "1.0", false},    {"@", "false", "1.0", false}, {"@", "{}", "1.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.updateRequired + " " + c.answer + " " + c.version);
        CloudConfig::Reset();
        // Reset alone keeps the files. The previous row's document is cached for 60 seconds and
        // would be used in place of the new one.
        std::filesystem::remove_all(OnlineEnvironment::Get().filesDir);
        OnlineEnvironment::Get().appVersion = c.version;
        const std::string target = c.updateRequired == "@" ? server_->Url("/update") : c.updateRequired;
        const std::string doc = Document(",\"updateRequired\":\"" + target + "\"");
        Serve([&](const TestRequest& req) {
            if (req.target == "/update") {
                return TestReply{200, "OK", {{"Content-Type", "text/plain"}}, c.answer};
            }
            return TestReply{200, "OK", {{"Content-Type", "application/json"}, {"Cache-Control", "max-age=60"}}, doc};
        });
        const std::size_t before = server_->RequestCount();
        std::optional<bool> answer;
        CloudConfig::CheckUpdateRequired([&](bool u) { answer = u; });
        ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.update);
        if (c.updateRequired != "@") {
            EXPECT_EQ(server_->RequestCount(), before + 1);  // only the document itself
        }
    }
}

// "public" gives no lifetime, so the document cannot be reused without asking the server again,
// although it loaded properly the first time.
TEST_F(CloudConfigTest, DocumentWithoutExpiryIsRefreshedEveryTime)
{
    const std::string doc = Document();
    Serve([&](const TestRequest&) {
        return TestReply{200, "OK", {{"Content-Type", "application/json"}, {"Cache-Control", "public"}}, doc};
    });
    ASSERT_TRUE(Current());
    const std::size_t first = server_->RequestCount();
    ASSERT_TRUE(Current());
    EXPECT_GT(server_->RequestCount(), first);
}

}  // namespace
