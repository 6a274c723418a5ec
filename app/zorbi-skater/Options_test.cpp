/*
 * Checks ParseOptions through a table of argument lists, each with the fields it should give or a
 * refusal, and through a separate test for the game's links. The parser works from its arguments
 * alone, so the cases share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "Options.h"

namespace {

// One row: the arguments, then what they should give. For a refused row only `failed` is compared,
// so its other fields are fillers.
struct OptionCase {
    std::vector<std::string> args;
    bool headless;
    std::optional<long> frames;
    std::string dataDir;
    bool failed;
    // Defaulted so that rows without a script can leave it out.
    std::string inputScript = {};
};

class CommandLine : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, ReadsOrRefuses) {
    const OptionCase& c = GetParam();
    const ParsedOptions p = ParseOptions(c.args);
    EXPECT_EQ(!p.error.empty(), c.failed) << p.error;
    if (c.failed) return;
    EXPECT_EQ(p.options.headless, c.headless);
    EXPECT_EQ(p.options.frames, c.frames);
    EXPECT_EQ(p.options.dataDir, c.dataDir);
    EXPECT_EQ(p.options.inputScript, c.inputScript);
}

// "--frames 0" must come back as zero frames, not as unset, while "-1", "12x" and a missing value
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(OptionCase{{}, false, std::nullopt, "", false},
                      OptionCase{{"--headless", "--frames", "120"}, true, 120, "", false},
                      OptionCase{{"--data-dir", "/tmp/zs", "--frames", "0"}, false, 0, "/tmp/zs", false},
                      OptionCase{{"--frames"}, false, std::nullopt, "", true},
                      OptionCase{{"--frames", "12x"}, false, std::nullopt, "", true},
                      OptionCase{{"--frames", "-1"}, false, std::nullopt, "", true},
                      OptionCase{{"--data-dir", ""}, false, std::nullopt, "", true},
                      OptionCase{{"--fast"}, false, std::nullopt, "", true},
                      OptionCase{{"--headless", "--input-script", "run.input"}, true, std::nullopt, "", false, "run.input"},
                      OptionCase{{"--input-script"}, false, std::nullopt, "", true},
                      OptionCase{{"--input-script", ""}, false, std::nullopt, "", true}));

TEST(CommandLine, TakesOneLinkOfTheGamesScheme) {
    const ParsedOptions one = ParseOptions({"--headless", "zorbiskater://replay/ABC123"});
    EXPECT_TRUE(one.error.empty()) << one.error;
    EXPECT_EQ(one.options.deepLink, "zorbiskater://replay/ABC123");
    EXPECT_TRUE(one.options.headless);
    // The scheme matches in either case, and the link is kept as typed.
    EXPECT_EQ(ParseOptions({"ZorbiSkater://facebook"}).options.deepLink, "ZorbiSkater://facebook");
    EXPECT_TRUE(ParseOptions({}).options.deepLink.empty());
    // Anything else stays an unknown argument; a second link is refused.
    EXPECT_FALSE(ParseOptions({"https://replay/ABC"}).error.empty());
    // The scheme with nothing after it is no link.
    EXPECT_FALSE(ParseOptions({"zorbiskater:"}).error.empty());
    EXPECT_FALSE(ParseOptions({"zorbiskater://replay/a", "zorbiskater://replay/b"}).error.empty());
}

} // namespace
