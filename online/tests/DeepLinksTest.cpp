/*
 * Tests how link text becomes a command, a path and arguments, and how accepted links reach their
 * handlers over the engine's frames. The parse tests call DeepLinks directly. The fixture tests
 * give a simulated phone a launch link or new intents, step frames and compare the strings the
 * handlers append to calls. Scheme, handlers and Global's services outlive a single test object,
 * so SetUp fills them and TearDown resets them.
 */
#include "core/Global.h"
#include "engine/application/Application.h"
#include "online/DeepLinks.h"
#include "online/tests/OnlineTestSupport.h"
#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Args = DeepLinks::Arguments;

// A link with an unusable query is still valid and only has nullopt for its arguments, just like a
// link without a query. As text is a C string, a link with an embedded NUL cannot be listed and is
// tested after the loop.
struct LinkCase {
    const char* text;
    bool valid;
    const char* command = "";
    const char* path = "";
    std::optional<Args> arguments = std::nullopt;
};

TEST(DeepLinksParse, ReadsWellFormedLinksAndRefusesTheRest)
{
    const std::string tooLong = "zorbiskater://replay/" + std::string(DeepLinks::kMaxLinkLength, 'a');
    // Escapes are checked but not decoded: A%2F..%2Fb comes back as written, while %zz and %4
    // refuse the link. In a=1&b the b has no value and a=1&a=2 repeats a key, so both lose their
    // arguments.
    const std::vector<LinkCase> cases = {
        {"zorbiskater://replay/ABC123", true, "replay", "ABC123"},
        {"zorbiskater://replay/ABC123?a=1&b=2", true, "replay", "ABC123", Args{{"a", "1"}, {"b", "2"}}},
        {"zorbiskater://replay/ABC123?a=1;b=2", true, "replay", "ABC123", Args{{"a", "1"}, {"b", "2"}}},
        {"zorbiskater://replay/ABC123?a=1&b", true, "replay", "ABC123"},
        {"zorbiskater://replay/ABC123?a=1&a=2", true, "replay", "ABC123"},
        {"zorbiskater://replay/ABC123?", true, "replay", "ABC123"},
        {"zorbiskater://replay/A%2F..%2Fb", true, "replay", "A%2F..%2Fb"},
        {"zorbiskater://replay/../../etc/passwd", true, "replay", "../../etc/passwd"},
        {"zorbiskater://facebook", true, "facebook", ""},
        {"zorbiskater://facebook?ref=feed", true, "facebook", "", Args{{"ref", "feed"}}},
        {"zorbiskater://replay/a/b", true, "replay", "a/b"},
        {"ZorbiSkater://replay/x", true, "replay", "x"},
        {"", false},
        {"zorbiskater:replay/x", false},
        {"zorbiskater:///x", false},
        {"://replay/x", false},
        {"1zorbiskater://replay/x", false},
        {"zorbiskater://user@replay/x", false},
        {"zorbiskater://replay:80/x", false},
        {"zorbiskater://replay/x y", false},
        {"zorbiskater://replay/x\n", false},
        {"zorbiskater://replay/x;rm -rf ~", false},
        {"zorbiskater://replay/$(reboot)", true, "replay", "$(reboot)"}, // data only, never run
        {"zorbiskater://replay/`id`", false},
        {"zorbiskater://replay/x\"", false},
        {"zorbiskater://replay/x#frag", false},
        {"zorbiskater://replay/%zz", false},
        {"zorbiskater://replay/%4", false},
        {"zorbiskater://replay/\xC3\xA9", false},
        {"zorbiskater://re\\play/x", false},
        {"zor bi://replay/x", false},
    };
    for (const auto& c : cases) {
        const auto link = DeepLinks::Parse(c.text);
        ASSERT_EQ(link.has_value(), c.valid) << c.text;
        if (!link) continue;
        EXPECT_EQ(link->command, c.command) << c.text;
        EXPECT_EQ(link->path, c.path) << c.text;
        EXPECT_EQ(link->arguments, c.arguments) << c.text;
    }
    EXPECT_FALSE(DeepLinks::Parse(tooLong).has_value());
    // The length 24 covers the 21 characters up to the last slash, then a, NUL and b. Without it
    // the string would end at a and be well formed.
    EXPECT_FALSE(DeepLinks::Parse(std::string("zorbiskater://replay/a\0b", 24)).has_value());
}

// The results fit a split at '=' and '&' alike, with the pieces taken two by two. a=1=b=2 gives
// four pieces, so two pairs; a=1&&b=2 gives five and the empty text one, so both yield nullopt.
TEST(DeepLinksParse, QueryArgumentsComeInPairs)
{
    EXPECT_EQ(DeepLinks::GetQueryArguments("a=1&b=2"), (Args{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(DeepLinks::GetQueryArguments("a=&b=2"), (Args{{"a", ""}, {"b", "2"}}));
    EXPECT_EQ(DeepLinks::GetQueryArguments("a=1&&b=2"), std::nullopt);
    EXPECT_EQ(DeepLinks::GetQueryArguments(""), std::nullopt);
    EXPECT_EQ(DeepLinks::GetQueryArguments("a"), std::nullopt);
    EXPECT_EQ(DeepLinks::GetQueryArguments("a=1=b=2"), (Args{{"a", "1"}, {"b", "2"}}));
}

class DeepLinksTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        engine::Application::ConfigureFolders("game", dir_ / "app");
        DeepLinks::deeplinkProtocol = "zorbiskater";
        // Records the path and, if there are arguments, their count. A name can be registered only
        // once and the handlers capture this fixture, so they must be gone before the next SetUp.
        DeepLinks::RegisterDeeplinkHandler("replay", [this](const std::string& path, const std::optional<Args>& args) {
            calls.push_back("replay " + path + (args ? " +" + std::to_string(args->size()) : ""));
        });
        DeepLinks::RegisterDeeplinkHandler("facebook", [this](const std::string& path, const std::optional<Args>&) {
            calls.push_back("facebook " + path);
        });
        Global::services.resumeDeepLinks = DeepLinks::ResumeApplication;
    }
    // DeepLinks is reset before OnlineTest::TearDown, which may step further frames.
    void TearDown() override
    {
        phone.reset();
        Global::services = {};
        DeepLinks::Reset();
        OnlineTest::TearDown();
    }
    void Launch(const std::string& link) { phone = std::make_unique<platform::Platform>(platform::PlatformOptions{.launchData = link}); }
    void Frame()
    {
        engine_.Step(1.0 / 60);
        DeepLinks::DoDeepPendingDeeplinks();
    }
    std::unique_ptr<platform::Platform> phone;
    std::vector<std::string> calls;
};

TEST_F(DeepLinksTest, ALaunchLinkRunsOnceAndANewIntentRunsAgain)
{
    Launch("zorbiskater://replay/ABC123?a=1&b=2");
    Frame();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"replay ABC123 +2"}));

    // Back from the background with the same intent: already taken.
    engine_.SendApplicationPause(true);
    engine_.SendApplicationPause(false);
    Frame();
    EXPECT_EQ(calls.size(), 1u);

    phone->DeliverNewIntent("zorbiskater://facebook/feed");
    Frame(); // the posted "OnNewIntent" arms the check
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"replay ABC123 +2", "facebook feed"}));
}

TEST_F(DeepLinksTest, ForeignOrBrokenLinksAndUnknownCommandsRunNothing)
{
    Launch("");
    std::vector<std::string> rejected;
    DeepLinks::onRejected = [&](const std::string& link) { rejected.push_back(link); };
    // The https and otherscheme links are dropped silently, the other four reported just as
    // delivered. The scheme is matched without regard to case, so ZorbiSkater counts as the game's
    // own.
    for (const char* link : {"https://replay/ABC", "zorbiskater://unknown/x", "zorbiskater://replay/x y",
                             "otherscheme://replay/x", "ZorbiSkater://replay/%", "zorbiskater:replay"}) {
        phone->DeliverNewIntent(link);
        Frame();
        Frame();
    }
    EXPECT_TRUE(calls.empty());
    // Only broken links of the game's own scheme are worth telling the player about.
    EXPECT_EQ(rejected, (std::vector<std::string>{"zorbiskater://unknown/x", "zorbiskater://replay/x y",
                                                  "ZorbiSkater://replay/%", "zorbiskater:replay"}));

    EXPECT_THROW(DeepLinks::RegisterDeeplinkHandler("replay", [](const std::string&, const std::optional<Args>&) {}),
                 std::logic_error);
    // Runs the handler at once, without a frame. The recorded call shows that the refused
    // registration left the first handler in place; an unknown command is passed over without an
    // exception.
    DeepLinks::ExecuteDeeplink("replay", "direct", std::nullopt);
    DeepLinks::ExecuteDeeplink("nobody", "x", std::nullopt);
    EXPECT_EQ(calls, (std::vector<std::string>{"replay direct"}));
}

TEST_F(DeepLinksTest, WithoutTheSchemeSetNoLinkIsTaken)
{
    DeepLinks::deeplinkProtocol.clear();
    Launch("zorbiskater://replay/ABC123");
    Frame();
    EXPECT_TRUE(calls.empty());
}

} // namespace
