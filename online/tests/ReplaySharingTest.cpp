// Sharing a run by link and opening a shared link, against a real HTTPS server on loopback:
// the upload exchange the server drives, its failures, and the viewer's header-only then whole
// download through the "replays" cache.

#include "core/SessionReport.h"
#include "engine/core/GameObject.h"
#include "online/Base64Url.h"
#include "online/BriskoKey.h"
#include "online/CloudConfig.h"
#include "online/DownloadCache.h"
#include "online/tests/OnlineTestSupport.h"
#include "online/tests/SignedTextTestSupport.h"
#include "online/tests/TestHttpServer.h"
#include "replay/ReplaySettings.h"
#include "replay/SkaterReplay.h"
#include "replay/WorldBuilderRecordingInfo.h"
#include "screens/ReplayShareExchange.h"
#include "screens/SocialScreen.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

#include <mutex>

#include <nlohmann/json.hpp>

namespace {

using online_testing::SignWithTestKey;

/// A replay server: the configuration document, then whatever the test's routes answer.
class ReplayServerTest : public OnlineTest {
protected:
    using Route = std::function<TestReply(const TestRequest&)>;

    // The base fixture runs first, since it makes the fresh folders the configuration cache is
    // kept in. The test key must be in place before a configuration is fetched, because the
    // document is signed with SignWithTestKey, and the server must be up before base_ and config_
    // are built, because its port is known only then.
    void SetUp() override
    {
        OnlineTest::SetUp();
        ASSERT_TRUE(BriskoKey::SetPublicKey(Fixture("sign-test.pub")));
        CloudConfig::Reset();
        server_ = std::make_unique<TestHttpServer>(
            [this](const TestRequest& r) {
                // Routes are looked up by path without the query, so "/submit?len=8&md5=..." finds
                // "/submit". With no '?' the find gives npos and the whole target is kept.
                const std::string path = r.target.substr(0, r.target.find('?'));
                // The document is signed anew at each request, so a test that changes config_
                // needs no further step for its next fetch to get the new text.
                if (path == "/master") {
                    return TestReply(200, "OK", {{"Content-Type", "text/plain"}, {"Cache-Control", "max-age=600"}},
                                     SignWithTestKey(config_));
                }
                // This runs on the server's thread while On() runs on the test's. The lock is
                // still held while the route itself runs, so a route must not call On(), which
                // would deadlock.
                std::lock_guard lock(mutex_);
                auto it = routes_.find(path);
                return it != routes_.end() ? it->second(r) : TestReply(404, "Not Found", {}, "");
            },
            TestHttpServer::Fixture("leaf"));
        base_ = server_->Url("");
        // The ${...} placeholders stay in the document as they are; the client fills them in. For
        // the eight bytes of kFile, "len=${length}" is requested as "len=8".
        config_ = "{\"replaySubmit\":\"" + base_ + "/submit?len=${length}&md5=${md5}\",\"replayFetch\":\"" + base_ +
                  "/r/${replay_id}\"}";
        CloudConfig::mainUri = server_->Url("/master");
        // The viewer tests read the dialogs that were shown from the session report, so it has to
        // be recording.
        SessionReport::Enable();
    }
    void TearDown() override
    {
        // The server goes first: its destructor joins the thread that reads config_ and routes_,
        // so nothing uses them during the rest of the teardown.
        server_.reset();
        SocialScreen::Reset();
        CloudConfig::Reset();
        // The address and the signing key are static and outlive the fixture. Both go back to the
        // shipped values so that tests running later in the same process do not inherit these.
        CloudConfig::mainUri = CloudConfig::DEFAULT_MAIN_URI;
        ASSERT_TRUE(BriskoKey::SetPublicKey(ReadFile(std::string(ZS_CONTENT_DIR) + "/Zorbi/Settings/SigningKey.txt")));
        OnlineTest::TearDown();
    }
    // Adds a route or replaces the one at that path, which lets a test change an answer between
    // two shares while the server keeps running. It waits if a route is being run at that moment.
    void On(const std::string& path, Route route)
    {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(route);
    }
    /// A new launch that never fetched a configuration.
    void ForgetConfig()
    {
        // Both copies have to go. The document is served with max-age=600, so the file left in the
        // download cache could still answer the next launch after the state in memory was reset.
        CloudConfig::Reset();
        std::filesystem::remove_all(OnlineEnvironment::Get().filesDir / CloudConfig::DOWNLOAD_CACHE_NAME);
    }
    static TestReply Json(const nlohmann::json& body) { return {200, "OK", {{"Content-Type", "application/json"}}, body.dump()}; }
    // Filters a copy of the server's log, taken under the server's lock, so the result does not
    // grow when more requests arrive. The query is cut off for the comparison but kept in the
    // returned targets. The order is that of arrival.
    std::vector<TestRequest> RequestsTo(const std::string& path) const
    {
        std::vector<TestRequest> out;
        for (const TestRequest& r : server_->Requests())
            if (r.target.substr(0, r.target.find('?')) == path) out.push_back(r);
        return out;
    }

    /// The outcome of one share attempt.
    struct Attempt {
        std::vector<std::string> progress;
        std::optional<ReplayShareExchange::Failure> failure;
        std::optional<ReplayShareExchange::Link> link;
    };
    // Runs one exchange to its end and collects what its callbacks reported. They write into a
    // local by reference, so the function waits for `done` before it returns. A time-out after 30
    // s fails the test without stopping it, and the attempt then comes back with whatever was
    // reported so far.
    Attempt Share(const std::vector<std::uint8_t>& file, int initTimeout = 20)
    {
        Attempt attempt;
        auto exchange = std::make_shared<ReplayShareExchange>(file);
        exchange->initTimeout = initTimeout;
        exchange->onProgress = [&](const std::string& key) { attempt.progress.push_back(key); };
        exchange->onFailure = [&](const ReplayShareExchange::Failure& f) { attempt.failure = f; };
        exchange->onShared = [&](const ReplayShareExchange::Link& l) { attempt.link = l; };
        exchange->Start();
        EXPECT_TRUE(PumpUntil([&] { return exchange->done; }, std::chrono::seconds(30)));
        return attempt;
    }

    std::unique_ptr<TestHttpServer> server_;
    std::string base_;
    // Plain text of the configuration; the signature is added when it is served. Tests overwrite
    // it to describe another server.
    std::string config_;
    std::mutex mutex_;
    // Guarded by mutex_, as the test's thread writes it and the server's thread reads it.
    std::map<std::string, Route> routes_;
};

// The 0 and the 255 make sure the upload treats the file as raw bytes: text handling that stopped
// at a zero or re-encoded high bytes would change the body the server receives. The eight bytes
// are the "len=8" expected below.
const std::vector<std::uint8_t> kFile{'Z', 'S', 1, 2, 3, 0, 255, 42};

TEST_F(ReplayServerTest, TheServerDrivesTheUploadAndItsLinkIsShared)
{
    const std::string uploadTo = base_ + "/put";
    On("/submit", [&](const TestRequest&) {
        // The header's value is the number 7, not a text; the upload is expected to carry it as
        // "7".
        return Json({{"upgrade", false},
                     {"upload", {{"uri", uploadTo}, {"method", "PUT"}, {"headers", {{"X-Slot", 7}}}}},
                     {"onUploaded", base_ + "/confirm"}});
    });
    On("/put", [](const TestRequest&) { return TestReply(200, "OK", {{"Content-Type", "text/plain"}}, "slot 7 stored"); });
    On("/confirm", [](const TestRequest&) { return Json({{"url", "https://share.test/r/AB12"}}); });

    const Attempt attempt = Share(kFile);
    // The message after << is evaluated only when the assertion fails, and then the optional holds
    // a failure, so it may be dereferenced here.
    ASSERT_FALSE(attempt.failure) << attempt.failure->message;
    ASSERT_TRUE(attempt.link);
    EXPECT_EQ(attempt.link->url, "https://share.test/r/AB12");
    // The confirmation gave just a url, so the subject and the body are the defaults. The body
    // keeps its {0} unfilled at this stage.
    EXPECT_EQ(attempt.link->subject, "Zorbi Skater");
    EXPECT_EQ(attempt.link->body, "Check out my score in Zorbi Skater! {0}");
    EXPECT_EQ(attempt.progress, (std::vector<std::string>{"onlinereplays.contactingserver", "onlinereplays.uploadingreplay",
                                                          "onlinereplays.verifying"}));

    // The submit address carries the length and the digest in the URL-safe alphabet, unpadded.
    const auto submit = RequestsTo("/submit");
    ASSERT_EQ(submit.size(), 1u);
    const auto md5 = ReplayShareExchange::Md5(kFile);
    const std::string digest = Base64Url::Encode(std::vector<std::uint8_t>(md5.begin(), md5.end()));
    // An MD5 digest has 16 bytes. Base64 turns the first 15 into 20 characters and the last one
    // into 2, which makes 22 once the two padding signs are left off.
    EXPECT_EQ(digest.size(), 22u);
    EXPECT_EQ(submit[0].method, "GET");
    EXPECT_EQ(submit[0].target, "/submit?len=8&md5=" + digest);

    const auto put = RequestsTo("/put");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].method, "PUT");
    // The expected text is built from iterators, so the zero byte in the middle counts as content
    // and does not end it.
    EXPECT_EQ(put[0].body, std::string(kFile.begin(), kFile.end()));
    // The upload's description named no content type, so this is the one the exchange sets itself.
    // Header names are looked up in lower case because the server stores them that way.
    EXPECT_EQ(put[0].Header("content-type"), "application/binary");
    EXPECT_EQ(put[0].Header("x-slot"), "7");

    // The upload's answer goes on to the confirmation as it came.
    const auto confirm = RequestsTo("/confirm");
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(confirm[0].method, "POST");
    EXPECT_EQ(confirm[0].body, "slot 7 stored");
    EXPECT_EQ(confirm[0].Header("content-type"), "text/plain");
}

// Each case installs its own answers, makes one share and checks the dialog's text and button. The
// cases also settle which part of an answer wins: an upgrade beats an error, and an error beats a
// usable upload standing next to it.
TEST_F(ReplayServerTest, RefusalsAndGarbageEndInTheirDialogWithoutALink)
{
    struct Case {
        const char* name;
        std::string init;         // the submit answer's body ("" = an empty answer)
        std::string confirm;      // the confirmation's body
        int uploadStatus;
        std::string message;
        std::string button;
    };
    // The middle of a JSON object without its braces, so that a case can put fields before it, as
    // in {"error":5,...}, or after it, as with "onError".
    const std::string upload = "\"upload\":\"" + base_ + "/put\",\"onUploaded\":\"" + base_ + "/confirm\"";
    // Details worth keeping: an error that is not a text, such as 5, still refuses but gets the
    // stock words; a text starting with "t9n:" is looked up in the translation tables; an upload
    // address must be https; and a header value with a line break spoils the whole answer.
    const std::vector<Case> cases{
        {"refused", "{\"error\":\"Uploads are closed\"}", "", 200, "Uploads are closed", "popup.okay"},
        {"refused without words", "{\"error\":5," + upload + "}", "", 200, "Server refused upload.", "popup.okay"},
        {"update first", "{\"upgrade\":true,\"error\":\"x\"," + upload + "}", "", 200,
         "Error - You need to be on the latest version to use this feature", "onlinereplays.update"},
        {"update text is a key", "{\"upgrade\":\"t9n:onlinereplays.update\"}", "", 200, "Update", "onlinereplays.update"},
        {"not json", "<html>busy</html>", "", 200, "Error - Bad init response.", "popup.okay"},
        {"no upload", "{\"onUploaded\":\"" + base_ + "/confirm\"}", "", 200, "Error - Bad init response.", "popup.okay"},
        {"upload not https", "{\"upload\":\"http://127.0.0.1:1/put\"}", "", 200, "Error - Bad init response.",
         "popup.okay"},
        {"header breaks its line", "{\"upload\":{\"uri\":\"" + base_ + "/put\",\"headers\":{\"A\":\"b\\r\\nC: d\"}}}", "",
         200, "Error - Bad init response.", "popup.okay"},
        {"empty answer", "", "", 200, "Error - Can't connect to server.", "popup.okay"},
        {"upload fails", "{" + upload + ",\"onError\":\"" + base_ + "/failed\"}", "", 500, "Error - upload failed",
         "popup.okay"},
        {"confirm garbage", "{" + upload + "}", "[1,2]", 200, "Error - Bad confirm response.", "popup.okay"},
        {"confirm without link", "{" + upload + "}", "{\"subject\":\"s\"}", 200, "Error - Bad confirm response.",
         "popup.okay"},
        {"confirm refuses", "{" + upload + "}", "{\"error\":\"Too short\"}", 200, "Too short", "popup.okay"},
        {"confirm empty", "{" + upload + "}", "", 200, "Error", "popup.okay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These routes refer to `c`, which is valid for this pass only. The next pass replaces all
        // three before it starts its own share.
        On("/submit", [&](const TestRequest&) { return TestReply(200, "OK", {{"Content-Type", "application/json"}}, c.init); });
        On("/put", [&](const TestRequest&) { return TestReply(c.uploadStatus, "X", {{"Content-Type", "text/plain"}}, "ok"); });
        On("/confirm", [&](const TestRequest&) { return TestReply(200, "OK", {{"Content-Type", "application/json"}}, c.confirm); });
        // Captures nothing, since the report of a failed upload may still arrive after its pass is
        // over.
        On("/failed", [](const TestRequest&) { return TestReply(200, "OK", {}, ""); });
        const Attempt attempt = Share(kFile);
        EXPECT_FALSE(attempt.link);
        // Stops the test before the optional is dereferenced in the checks that follow.
        ASSERT_TRUE(attempt.failure);
        EXPECT_EQ(attempt.failure->message, c.message);
        EXPECT_EQ(attempt.failure->button, c.button);
        // The update button is the one that leads to the store; with "popup.okay" the flag must be
        // false.
        EXPECT_EQ(attempt.failure->opensStore, c.button == "onlinereplays.update");
    }
    // The failed upload was reported where the server asked, with the transfer's error.
    PumpUntil([&] { return !RequestsTo("/failed").empty(); });
    const auto reports = RequestsTo("/failed");
    // Exactly one report: "upload fails" is the single case that gives an onError address, and a
    // refused confirmation does not count as a failed upload.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Header("content-type"), "text/plain");
    EXPECT_FALSE(reports[0].body.empty());
}

// The counterpart of the first test: the upload is described by a bare address instead of an
// object, and the confirmation brings its own words instead of leaving the defaults.
TEST_F(ReplayServerTest, AConfirmationNamesItsOwnSubjectAndMessage)
{
    On("/submit", [&](const TestRequest&) { return Json({{"upload", base_ + "/put"}, {"onUploaded", base_ + "/confirm"}}); });
    On("/put", [](const TestRequest&) { return Json({{"id", 9}}); });
    On("/confirm", [](const TestRequest&) {
        // The {0} appears twice to show that the body is handed on as it came, without filling or
        // checking its placeholders.
        return Json({{"url", "https://share.test/r/9"}, {"subject", "My run"}, {"body", "{0} and again {0}"}});
    });
    const Attempt attempt = Share(kFile);
    ASSERT_TRUE(attempt.link);
    EXPECT_EQ(attempt.link->subject, "My run");
    EXPECT_EQ(attempt.link->body, "{0} and again {0}");
    // A string description posts the bytes as binary; a JSON answer is forwarded as JSON.
    EXPECT_EQ(RequestsTo("/put")[0].method, "POST");
    EXPECT_EQ(RequestsTo("/put")[0].Header("content-type"), "application/binary");
    EXPECT_EQ(RequestsTo("/confirm")[0].Header("content-type"), "application/json");
    // Compared as text, not as parsed JSON, because the upload's answer must reach the
    // confirmation unchanged.
    EXPECT_EQ(RequestsTo("/confirm")[0].body, "{\"id\":9}");
}

// Goes through the ways a first contact can fail. From the second part on, the configuration has
// to be forgotten each time, or the addresses fetched earlier would be used again and the new
// config_ or mainUri would have no effect.
TEST_F(ReplayServerTest, NoServerASilentServerAndNoAnswerEachSaySo)
{
    // A server that takes the request and never answers: the first request gives up.
    On("/submit", [](const TestRequest&) {
        TestReply slow(200, "OK", {}, "{}");
        // Four seconds are well beyond the limit of 1 passed to Share, so the exchange gives up
        // first. The server handles one connection at a time, so the next part's request for the
        // configuration waits until this delay has run out; the default limit of 20 leaves room
        // for that.
        slow.delayMs = 4000;
        return slow;
    });
    EXPECT_EQ(Share(kFile, 1).failure->message, "Error - connection timed out");

    // A configuration without a submit address, then no configuration at all.
    ForgetConfig();
    // A valid signed document that lacks the submit address. It ends with the same message as
    // having no document at all, which the next part checks with a port where nothing answers.
    config_ = "{}";
    EXPECT_EQ(Share(kFile).failure->message, "Error - No Server Found");
    ForgetConfig();
    CloudConfig::mainUri = "https://127.0.0.1:1/master";
    EXPECT_EQ(Share(kFile).failure->message, "Error - No Server Found");

    // A submit address where nothing listens.
    ForgetConfig();
    // Here the configuration is found, so the failure belongs to the connection and has its own
    // message. mainUri must point at the test server again, because the part before moved it away.
    config_ = "{\"replaySubmit\":\"https://127.0.0.1:1/submit?n=${length}\"}";
    CloudConfig::mainUri = server_->Url("/master");
    EXPECT_EQ(Share(kFile).failure->message, "Error - connection failure");
}

// --- The viewer ---------------------------------------------------------------------------------

class SharedReplayViewerTest : public ReplayServerTest {
protected:
    // Builds one run and saves it twice, the two files differing in their theme alone, then serves
    // them beside a body that is no replay. The screen is created last, when the themes and routes
    // it works with exist.
    void SetUp() override
    {
        ReplayServerTest::SetUp();
        auto themes = std::make_shared<ThemeInfoSet>();
        for (int i = 0; i < 2; ++i) {
            themes->data.push_back(std::make_shared<ThemeInfo>());
            themes->data.back()->themeUIname = "Theme " + std::to_string(i);
        }
        // The first theme stays on and the second is off, so a run with themeIndex 1 names a theme
        // that exists but cannot be played.
        themes->data[1]->active = false;
        ThemeInfoSet::SetInstance(themes);
        // A shared run of 1234.4 m on the first theme, served with ranges.
        SkaterReplay run;
        const std::string root = ReplaySettings::ResourceRoot();
        std::string rules, propRules;
        ASSERT_TRUE(ReplaySettings::ReadTextResource(root + "/rules", rules));
        ASSERT_TRUE(ReplaySettings::ReadTextResource(root + "/prop_rules", propRules));
        // The run carries the digests of the rules in the present content, so it matches the world
        // builder of this build, and a refusal of the second file can be put down to its theme.
        run.worldBuilderInfo.rulesHash = WorldBuilderRecordingInfo::Md5Hex(rules);
        run.worldBuilderInfo.propRulesHash = WorldBuilderRecordingInfo::Md5Hex(propRules);
        run.distance = 1234.4f;
        run.costumePartsIndex = {1, 2, 3, 0};
        // Saved before themeIndex changes: this file keeps the theme the run started with, and the
        // next save differs just by the index.
        file_ = *run.SaveDataToMemory();
        run.themeIndex = 1;
        offTheme_ = *run.SaveDataToMemory();
        On("/r/RUN1", [this](const TestRequest& r) { return Serve(r, file_); });
        On("/r/OFF", [this](const TestRequest& r) { return Serve(r, offTheme_); });
        // 200 bytes are more than the 104 of a header, so this body is refused for its content and
        // not for being too short. It also ignores the range and answers with a plain 200.
        On("/r/BAD", [](const TestRequest&) { return TestReply(200, "OK", {{"Cache-Control", "max-age=60"}}, std::string(200, 'x')); });
        screen_ = engine::GameObject::Create("Social")->AddComponent<SocialScreen>();
    }
    void TearDown() override
    {
        // The theme set is a static instance, so it is dropped here and does not reach later
        // tests.
        ThemeInfoSet::SetInstance(nullptr);
        ReplayServerTest::TearDown();
    }
    // Answers the viewer's header request with a partial reply and anything else with the whole
    // file. Bounds of a byte range are inclusive, so 0-103 is 104 bytes. Content-Range also tells
    // the full size, and max-age lets the cache keep what it got.
    static TestReply Serve(const TestRequest& r, const std::vector<std::uint8_t>& file)
    {
        const std::string all(file.begin(), file.end());
        std::vector<std::pair<std::string, std::string>> headers{{"Cache-Control", "max-age=3600"},
                                                                 {"Content-Type", "application/octet-stream"}};
        if (r.Header("range") == "bytes=0-103") {
            headers.emplace_back("Content-Range", "bytes 0-103/" + std::to_string(all.size()));
            return {206, "Partial Content", headers, all.substr(0, 104)};
        }
        return {200, "OK", headers, all};
    }
    // The dialogs recorded so far, oldest first. Before the first one, "share" or its list may be
    // absent, and reading an absent key from a constant JSON object is not allowed, so both are
    // tested for first.
    std::vector<std::string> Dialogs() const
    {
        const auto doc = SessionReport::Document();
        return doc.contains("share") && doc["share"].contains("dialogs") ? doc["share"]["dialogs"].get<std::vector<std::string>>()
                                                                        : std::vector<std::string>{};
    }

    std::vector<std::uint8_t> file_, offTheme_;
    // Belongs to its game object in the engine; the fixture just keeps the pointer.
    SocialScreen* screen_ = nullptr;
};

// Follows one link through its stages: 104 bytes are enough to show the run, playing it needs a
// second request, and opening it again needs none.
TEST_F(SharedReplayViewerTest, OnlyTheHeaderComesFirstThenTheWholeFileThroughTheCache)
{
    screen_->FetchReplayMetaThenShowInfo("RUN1");
    ASSERT_TRUE(PumpUntil([&] { return screen_->replay != nullptr; }));
    // The distance and the costume are checked while no more than the header is there, which shows
    // that both are stored in it.
    EXPECT_TRUE(screen_->replay->IsHeaderOnly());
    EXPECT_FLOAT_EQ(screen_->replay->distance, 1234.4f);
    EXPECT_EQ(screen_->replay->costumePartsIndex, (std::array<std::uint8_t, 4>{1, 2, 3, 0}));
    auto asked = RequestsTo("/r/RUN1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Header("range"), "bytes=0-103");
    // The cache notes the index of the last byte it holds, so 104 bytes end at 103. This mark is
    // how a part is told from a whole file.
    EXPECT_EQ(SocialScreen::replayFilesCache().GetFileInfo("RUN1")->partialEnd, 103);

    bool played = false;
    screen_->DownloadFullReplay([&] { played = true; });
    ASSERT_TRUE(PumpUntil([&] { return played; }));
    EXPECT_FALSE(screen_->replay->IsHeaderOnly());
    EXPECT_TRUE(screen_->replay->WasDownloaded);  // such a run is not shared again
    asked = RequestsTo("/r/RUN1");
    ASSERT_EQ(asked.size(), 2u);
    // No range on the second request: the whole file is fetched, not just the bytes after 103.
    EXPECT_EQ(asked[1].Header("range"), "");

    // Opened again: header and file both come from the cache, with no traffic.
    screen_->FetchReplayMetaThenShowInfo("RUN1");
    // A null check alone would pass at once, because the full run from before may still be in
    // `replay`. Waiting for a header-only one makes sure the link was really opened again.
    ASSERT_TRUE(PumpUntil([&] { return screen_->replay != nullptr && screen_->replay->IsHeaderOnly(); }));
    played = false;
    screen_->DownloadFullReplay([&] { played = true; });
    ASSERT_TRUE(PumpUntil([&] { return played; }));
    EXPECT_EQ(RequestsTo("/r/RUN1").size(), 2u);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SharedReplayViewerTest, MissingBrokenOrOffThemeReplaysShowTheirDialog)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"NONE", "onlinereplays.Unknown"},            // 404
        {"BAD", "onlinereplays.Unknown"},             // not a replay
        {"OFF", "onlinereplays.OlderVersion"},        // its theme is switched off
        {"../../etc", "onlinereplays.Unknown"},       // no cache name: never fetched
    };
    for (const auto& [id, dialog] : cases) {
        SCOPED_TRACE(id);
        // The report keeps the dialogs of earlier cases, so the wait is for one more than before
        // and the check looks at the last.
        const std::size_t before = Dialogs().size();
        screen_->FetchReplayMetaThenShowInfo(id);
        ASSERT_TRUE(PumpUntil([&] { return Dialogs().size() > before; }));
        EXPECT_EQ(Dialogs().back(), dialog);
        // After a failure neither the run nor its id may be left behind, so that nothing can be
        // played or downloaded from a link that did not open.
        EXPECT_EQ(screen_->replay, nullptr);
        EXPECT_FALSE(screen_->replay_id);
    }
    // The dialog would not prove this, as a 404 shows the same one; the server's log does.
    EXPECT_TRUE(RequestsTo("/r/../../etc").empty());
}

} // namespace
