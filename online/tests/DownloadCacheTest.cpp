/*
 * Runs DownloadCache against a loopback server and real files in the test's own folder. A test
 * scripts the server's reply, fetches through the cache while stepping the engine, then checks the
 * bytes, the number of requests and the files on disk. The request count is what tells an answer
 * from the cache apart from a download. Time stands still unless a test moves now_, so entries age
 * only when told to.
 */
#include "online/DownloadCache.h"
#include "engine/canvas/Sprite.h"
#include "engine/render/Texture2D.h"
#include "online/tests/OnlineTestSupport.h"
#include "online/tests/TestHttpServer.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

/// A loopback server whose answer the test changes between fetches.
class ScriptedServer {
public:
    explicit ScriptedServer(bool tls = true)
        : server_([this](const TestRequest& req) { return Answer(req); },
                  tls ? std::optional(TestHttpServer::Fixture("leaf")) : std::nullopt)
    {
    }
    // Takes the same lock as Answer, which holds it while the reply function runs. The function is
    // therefore not replaced in the middle of an answer, and a reply function must not call Set
    // itself.
    void Set(std::function<TestReply(const TestRequest&)> f)
    {
        std::lock_guard lock(mutex_);
        reply_ = std::move(f);
    }
    TestHttpServer& server() { return server_; }

private:
    TestReply Answer(const TestRequest& req)
    {
        std::lock_guard lock(mutex_);
        return reply_ ? reply_(req) : TestReply{404, "Not Found", {}, ""};
    }
    std::mutex mutex_;
    std::function<TestReply(const TestRequest&)> reply_;
    // Declared last so that it is built after the mutex and the reply function its handler uses,
    // and destroyed before them.
    TestHttpServer server_;
};

// The binary content type matters: a text reply fetched as bytes gives the caller nullopt when it
// comes from the network.
TestReply Binary(std::string body, std::vector<std::pair<std::string, std::string>> headers)
{
    headers.emplace_back("Content-Type", "application/octet-stream");
    return TestReply{200, "OK", std::move(headers), std::move(body)};
}

class DownloadCacheTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // HTTP dates carry whole seconds, so a fraction here would break the exact comparisons
        // with expiry times and header texts.
        now_ = floor<seconds>(system_clock::now());
        // Set after the base SetUp, which has saved the environment by then; the base TearDown
        // puts it back, and this clock goes with it.
        OnlineEnvironment::Get().utcNow = [this] { return now_; };
    }

    // Turns the callback into a return value by stepping frames until it has run. PumpUntil looks
    // at done first, so an answer given during the call costs no frame. nullopt means that the
    // cache answered without bytes.
    std::optional<std::string> Bytes(DownloadCache& cache, const std::string& name, const std::string& uri,
                                     std::int32_t start = 0, std::int32_t end = 0)
    {
        bool done = false;
        std::optional<std::string> out;
        cache.FetchBytes(name, uri, start, end, [&](std::optional<DownloadCache::Bytes> b) {
            if (b) {
                out = std::string(b->begin(), b->end());
            }
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return out;
    }

    HttpTime now_;
    ScriptedServer net_;
};

TEST_F(DownloadCacheTest, FreshEntriesAnswerOfflineAndStaleOnesRevalidate)
{
    DownloadCache cache("images", false, 100, false);
    const std::string uri = net_.server().Url("/pic");
    net_.Set([](const TestRequest&) { return Binary("v1", {{"Cache-Control", "max-age=3600"}, {"ETag", "\"e1\""}}); });
    EXPECT_EQ(Bytes(cache, "pic", uri), "v1");
    EXPECT_EQ(Bytes(cache, "pic", uri), "v1");
    EXPECT_EQ(net_.server().RequestCount(), 1u);  // fresh: no traffic

    // One second past the 3600 of max-age makes the entry stale, so the next fetch goes out with
    // the stored ETag.
    now_ += seconds(3601);
    net_.Set([](const TestRequest& req) {
        EXPECT_EQ(req.Header("if-none-match"), "\"e1\"");
        return TestReply{304, "Not Modified", {{"Cache-Control", "max-age=60"}}, ""};
    });
    EXPECT_EQ(Bytes(cache, "pic", uri), "v1");  // confirmed unchanged
    EXPECT_EQ(net_.server().RequestCount(), 2u);
    // The 304 carries no body but renews the entry: its max-age=60 counts from the current time,
    // and the fetch after it needs no request.
    EXPECT_EQ(cache.GetFileInfo("pic")->expiry, now_ + seconds(60));
    EXPECT_EQ(Bytes(cache, "pic", uri), "v1");
    EXPECT_EQ(net_.server().RequestCount(), 2u);

    now_ += seconds(61);
    net_.Set([](const TestRequest&) { return TestReply{500, "Down", {}, ""}; });
    EXPECT_EQ(Bytes(cache, "pic", uri), "v1");  // stale copy when the network fails
    // Same address and same failing server, but no stored copy under this name, so there is
    // nothing to fall back on.
    EXPECT_EQ(Bytes(cache, "absent", uri), std::nullopt);
}

TEST_F(DownloadCacheTest, LastModifiedRevalidatesAndNoStoreRemovesTheCopy)
{
    DownloadCache cache("images", false, -1, false);
    const std::string uri = net_.server().Url("/f");
    const std::string lastModified = BriskoHttp::DateString(now_ - hours(5));
    // "public" without a lifetime is stored already stale, so the second fetch asks the server
    // again without moving the clock.
    net_.Set([&](const TestRequest&) { return Binary("old", {{"Cache-Control", "public"}, {"Last-Modified", lastModified}}); });
    EXPECT_EQ(Bytes(cache, "f", uri), "old");
    net_.Set([&](const TestRequest& req) {
        EXPECT_EQ(req.Header("if-modified-since"), lastModified);
        return Binary("new", {{"Cache-Control", "no-store"}});
    });
    // The caller still gets the new body; no-store only means that the earlier entry and its data
    // file are removed.
    EXPECT_EQ(Bytes(cache, "f", uri), "new");
    EXPECT_EQ(cache.GetFileInfo("f"), nullptr);
    EXPECT_FALSE(fs::exists(cache.GetPath("f")));
}

TEST_F(DownloadCacheTest, EntriesSurviveARestartOnDisk)
{
    const std::string uri = net_.server().Url("/doc");
    net_.Set([](const TestRequest&) { return Binary("payload", {{"Cache-Control", "max-age=600"}, {"ETag", "\"x\""}}); });
    {
        // The inner scope destroys the first cache, so the second one can know the entry only from
        // doc.data and doc.info.
        DownloadCache cache("replays", false, 10, false);
        EXPECT_EQ(Bytes(cache, "doc", uri), "payload");
    }
    const fs::path folder = OnlineEnvironment::Get().filesDir / "replays";
    EXPECT_EQ(ReadFile(folder / "doc.data"), "payload");
    const auto info = nlohmann::json::parse(ReadFile(folder / "doc.info"));
    EXPECT_EQ(info["uri"], uri);
    EXPECT_EQ(info["etag"], "\"x\"");
    EXPECT_EQ(info["length"], 7);
    EXPECT_EQ(info["expires"], BriskoHttp::DateString(now_ + seconds(600)));

    DownloadCache again("replays", false, 10, false);
    ASSERT_EQ(again.FileCount(), 1);
    EXPECT_EQ(Bytes(again, "doc", uri), "payload");
    EXPECT_EQ(net_.server().RequestCount(), 1u);
}

TEST_F(DownloadCacheTest, RangesAreStoredAndServedWhereTheyFit)
{
    DownloadCache cache("replays", false, 10, false);
    const std::string uri = net_.server().Url("/replay");
    const std::string whole(5000, 'r');
    net_.Set([&](const TestRequest& req) {
        if (req.Header("range") == "bytes=0-103") {
            return TestReply{206, "Partial Content",
                             {{"Content-Type", "application/octet-stream"}, {"Cache-Control", "max-age=600"},
                              {"Content-Range", "bytes 0-103/5000"}},
                             whole.substr(0, 104)};
        }
        return Binary(whole, {{"Cache-Control", "max-age=600"}});
    });
    // Both ends count, so 0 to 103 is 104 bytes. The entry records the stored range and, in
    // length, the full size of 5000.
    EXPECT_EQ(Bytes(cache, "id1", uri, 0, 103)->size(), 104u);
    const auto* info = cache.GetFileInfo("id1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->partialEnd, 103);
    EXPECT_EQ(info->length, 5000);
    EXPECT_EQ(Bytes(cache, "id1", uri, 0, 103)->size(), 104u);
    EXPECT_EQ(net_.server().RequestCount(), 1u);
    EXPECT_EQ(Bytes(cache, "id1", uri)->size(), 5000u);  // the whole file is not in the partial entry
    EXPECT_EQ(net_.server().RequestCount(), 2u);
    // The second download replaced the partial entry with the whole file, so any range inside it
    // can now be cut out: positions 10 to 19 are ten bytes.
    EXPECT_EQ(Bytes(cache, "id1", uri, 10, 19), whole.substr(10, 10));  // now from the whole stored file

    // A full answer to a ranged request is cut to the range.
    net_.Set([&](const TestRequest&) { return Binary("0123456789", {{"Cache-Control", "max-age=600"}}); });
    EXPECT_EQ(Bytes(cache, "id2", net_.server().Url("/other"), 2, 4), "234");
}

TEST_F(DownloadCacheTest, EncryptedCachesServeRangesFromTheWholeFile)
{
    // The last argument turns encryption on. The ten bytes of the body fill one 16-byte block
    // after padding, and the IV adds 16 more.
    DownloadCache cache("config", false, -1, true);
    net_.Set([](const TestRequest&) { return Binary("0123456789", {{"Cache-Control", "max-age=600"}}); });
    const std::string uri = net_.server().Url("/doc");
    EXPECT_EQ(Bytes(cache, "doc", uri), "0123456789");
    // On disk: a 16-byte IV and one AES block, for the data and the metadata alike.
    EXPECT_EQ(ReadFile(cache.GetPath("doc")).size(), 32u);
    EXPECT_EQ(ReadFile(cache.cachePath() + "doc.info").find("uri"), std::string::npos);
    EXPECT_EQ(Bytes(cache, "doc", uri, 3, 5), "345");
    // An end of 0 means up to the last byte, so a start of 8 in ten bytes leaves two.
    EXPECT_EQ(Bytes(cache, "doc", uri, 8, 0), "89");
    EXPECT_EQ(net_.server().RequestCount(), 1u);
}

TEST_F(DownloadCacheTest, DestroyedCacheIgnoresLateAnswers)
{
    auto cache = std::make_unique<DownloadCache>("images", false, -1, false);
    net_.Set([](const TestRequest&) { return Binary("late", {{"Cache-Control", "max-age=600"}}); });
    bool answered = false;
    cache->FetchBytes("late", net_.server().Url("/late"), [&](std::optional<DownloadCache::Bytes>) { answered = true; });
    cache.reset();
    // Waits until the request has finished. Without this the check below would pass simply because
    // no answer had arrived yet.
    ASSERT_TRUE(PumpUntil([] { return BriskoHttp::InFlight() == 0; }));
    EXPECT_FALSE(answered);
}

TEST_F(DownloadCacheTest, LeastRecentlyUsedEntryIsEvictedAlsoAfterARestart)
{
    net_.Set([](const TestRequest& req) { return Binary(req.target, {{"Cache-Control", "max-age=600"}}); });
    {
        DownloadCache cache("replays", false, 10, false);
        // Ten entries fill the cache to its limit without evicting any. Using r0 again moves it
        // behind r1, so the eleventh entry, r10, pushes out r1 with both of its files.
        for (int i = 0; i < 10; ++i) {
            (void)Bytes(cache, "r" + std::to_string(i), net_.server().Url("/" + std::to_string(i)));
        }
        (void)Bytes(cache, "r0", net_.server().Url("/0"));  // r0 used again: r1 is now the oldest
        (void)Bytes(cache, "r10", net_.server().Url("/10"));
        EXPECT_EQ(cache.FileCount(), 10);
        EXPECT_EQ(cache.GetFileInfo("r1"), nullptr);
        EXPECT_FALSE(fs::exists(cache.GetPath("r1")));
        EXPECT_FALSE(fs::exists(cache.cachePath() + "r1.info"));
        EXPECT_NE(cache.GetFileInfo("r0"), nullptr);
    }
    // After a restart the order comes from the files' access times.
    const fs::path folder = OnlineEnvironment::Get().filesDir / "replays";
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        // The first value is the access time, the second the modification time. r5 gets 1000000,
        // r0 gets 1000100 and r10 gets 1001100, so r5 is the oldest. The modification times are
        // all equal and cannot decide the order. This has to happen before the new cache is
        // created and takes its order from the files.
        const timespec times[2] = {{1000000 + (i == 5 ? 0 : i + 1) * 100, 0}, {1000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / ("r" + std::to_string(i) + ".data")).c_str(), times, 0), 0);
    }
    DownloadCache cache("replays", false, 10, false);
    (void)Bytes(cache, "r11", net_.server().Url("/11"));
    EXPECT_EQ(cache.GetFileInfo("r5"), nullptr);
    EXPECT_EQ(cache.FileCount(), 10);
}

TEST_F(DownloadCacheTest, TextFetchedAsBytesIsNullFromTheNetworkOnly)
{
    DownloadCache cache("images", false, -1, false);
    net_.Set([](const TestRequest&) {
        return TestReply{200, "OK", {{"Content-Type", "text/plain"}, {"Cache-Control", "max-age=60"}}, "words"};
    });
    const std::string uri = net_.server().Url("/t");
    EXPECT_EQ(Bytes(cache, "t", uri), std::nullopt);
    // The entry was stored although the first caller got nothing. The content type is not checked
    // again when reading from the cache, so the same text now comes back as bytes.
    EXPECT_EQ(Bytes(cache, "t", uri), "words");
}

TEST_F(DownloadCacheTest, NamesFromOutsideCannotLeaveTheFolder)
{
    DownloadCache cache("replays", false, 10, false);
    net_.Set([](const TestRequest&) { return Binary("evil", {{"Cache-Control", "max-age=60"}}); });
    for (const char* name : {"../escape", "a/b", "..", ".hidden", "a\\b", "x\n"}) {
        // A refused name still gets its callback, with nullopt, and no request leaves. A bad
        // folder name, by contrast, makes the constructor throw.
        EXPECT_EQ(Bytes(cache, name, net_.server().Url("/e")), std::nullopt) << name;
    }
    EXPECT_EQ(net_.server().RequestCount(), 0u);
    EXPECT_FALSE(fs::exists(OnlineEnvironment::Get().filesDir / "escape.data"));
    for (const char* bad : {"", "..", "a/b", "../files"}) {
        EXPECT_THROW(DownloadCache(bad, false, -1, false), std::invalid_argument) << bad;
    }
}

TEST_F(DownloadCacheTest, JoinedFetchesShareOneDownloadButNotAnotherAddress)
{
    DownloadCache cache("images", false, -1, false);
    net_.Set([](const TestRequest& req) {
        TestReply r = Binary(req.target, {{"Cache-Control", "no-store"}});
        // The delay keeps the first download running while the other fetches join. With no-store
        // nothing is kept, so each answer has to come from a download.
        r.delayMs = 100;
        return r;
    });
    std::vector<std::optional<std::string>> answers(3);
    int done = 0;
    auto collect = [&](int i) {
        // The index is copied because it is a parameter of the outer lambda and ends when that
        // returns; the answers and the counter live in the test and are shared by reference.
        return [&, i](std::optional<DownloadCache::Bytes> b) {
            if (b) {
                answers[i] = std::string(b->begin(), b->end());
            }
            ++done;
        };
    };
    cache.FetchBytes("same", net_.server().Url("/a"), collect(0));
    cache.FetchBytes("same", net_.server().Url("/a"), collect(1));
    cache.FetchBytes("same", net_.server().Url("/b"), collect(2));
    ASSERT_TRUE(PumpUntil([&] { return done == 3; }));
    EXPECT_EQ(answers[0], "/a");
    EXPECT_EQ(answers[1], "/a");
    EXPECT_EQ(answers[2], "/b");
    // Two fetches of /a share one request. The third uses the same name but another address, so it
    // needs its own.
    EXPECT_EQ(net_.server().RequestCount(), 2u);
}

TEST_F(DownloadCacheTest, FailedDataWriteLeavesNoEntry)
{
    DownloadCache cache("images", false, -1, false);
    ASSERT_TRUE(cache.EnsureDirectory());
    // A folder at the path of the data file makes writing it fail. The caller still receives the
    // downloaded bytes, but neither an entry nor an .info file may remain.
    fs::create_directories(cache.GetPath("blocked"));  // the data file cannot be written
    net_.Set([](const TestRequest&) { return Binary("data", {{"Cache-Control", "max-age=60"}}); });
    EXPECT_EQ(Bytes(cache, "blocked", net_.server().Url("/x")), "data");
    EXPECT_EQ(cache.GetFileInfo("blocked"), nullptr);
    EXPECT_FALSE(fs::exists(cache.cachePath() + "blocked.info"));
}

TEST_F(DownloadCacheTest, ResourceUrisAndCachedTextNeedNoNetwork)
{
    DownloadCache cache("config", false, -1, true);
    bool done = false;
    cache.FetchText("res:ResourceRoot", [&](std::optional<std::string> t) {
        // A failed ASSERT leaves only this lambda; done then stays false and the check after the
        // call fails as well.
        ASSERT_TRUE(t);
        EXPECT_NE(t->find("Zorbi"), std::string::npos);
        done = true;
    });
    EXPECT_TRUE(done);
    done = false;
    cache.FetchCachedText("master", [&](std::optional<std::string> t) {
        EXPECT_FALSE(t);
        done = true;
    });
    EXPECT_TRUE(done);
}

}  // namespace

namespace {

TEST_F(DownloadCacheTest, SpritesShareOneDownloadAndTheirTexture)
{
    DownloadCache cache("images", false, 100, false);
    const std::string png = ReadFile(std::string(ZS_CONTENT_DIR) + "/Zorbi/Boards/Graphics/checker.png");
    net_.Set([&](const TestRequest& req) {
        TestReply r{200, "OK", {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=3600"}},
                    req.target == "/pic.png" ? png : std::string("not a picture")};
        return r;
    });
    const std::string uri = net_.server().Url("/pic.png");
    std::vector<std::shared_ptr<engine::Sprite>> got;
    // Both fetches start before any frame is stepped, so the second joins the download of the
    // first.
    cache.FetchSprite(uri, [&](std::shared_ptr<engine::Sprite> s) { got.push_back(std::move(s)); });
    cache.FetchSprite(uri, [&](std::shared_ptr<engine::Sprite> s) { got.push_back(std::move(s)); });
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(net_.server().RequestCount(), 1u);
    ASSERT_TRUE(got[0] && got[1]);
    EXPECT_GT(got[0]->size().x, 0.0f);
    EXPECT_EQ(got[0]->pivot(), glm::vec2(0.0f));

    // While the texture decoded last lives, the next sprite is made at once from it.
    bool again = false;
    // The answer comes within the call, with no frame stepped. The sprites held in got keep the
    // texture alive, which the cache needs in order to reuse it.
    cache.FetchSprite(uri, [&](std::shared_ptr<engine::Sprite> s) { again = s && s->texture() == got[1]->texture(); });
    EXPECT_TRUE(again);

    // Starts with a real sprite, so that an empty result is seen to come from the callback.
    std::shared_ptr<engine::Sprite> broken = got[0];
    bool answered = false;
    cache.FetchSprite(net_.server().Url("/broken"), [&](std::shared_ptr<engine::Sprite> s) {
        broken = std::move(s);
        answered = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_FALSE(broken) << "bytes that are no picture give no sprite";

    std::shared_ptr<engine::Sprite> resource;
    answered = false;
    cache.FetchSprite("res:Zorbi/Boards/Graphics/checker", [&](std::shared_ptr<engine::Sprite> s) {
        resource = std::move(s);
        answered = true;
    });
    EXPECT_FALSE(answered) << "a resource answers on a later frame";
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_TRUE(resource);
}

}  // namespace
