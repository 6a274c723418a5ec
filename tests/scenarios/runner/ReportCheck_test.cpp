/*
 * Drives ReportCheck and Scenario::Load without starting a game. The report tests share one parsed
 * report, kReport: a table of cases runs checks against it and tests both the verdict and a part
 * of the failure text, and the two-session test compares it with a copy in which one hash is
 * changed. The loader tests write small scenario files into the temp folder, load them and look at
 * the fields or at the exception. Each loader test has a file name of its own, so the two do not
 * overwrite each other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "ReportCheck.h"
#include "Scenario.h"

namespace {

const nlohmann::json kReport = nlohmann::json::parse(R"({
  "runs": [
    {"startFrame": 200, "endFrame": 900, "mode": "recording", "ended": "game over", "distance": 41.5,
     "coins": 0, "pickups": {"Coin": 3}, "then": "restart",
     "trace": [[0, 0.0, 0, 0, 1], [1, 0.1, 0, 0, 2], [2, 0.2, 0, 0, 3]]},
    {"startFrame": 1000, "endFrame": -1, "mode": "watching", "ended": "unfinished",
     "trace": [[1010, 0.0, 0, 0, 1.01], [1016, 0.1, 0, 0, 2.0], [1022, 0.2, 0.5, 0, 3]]}
  ],
  "session": {"screens": ["Home/Splash", "Home/Front"]},
  "stateHashes": [{"frame": 600, "hash": "aa"}, {"frame": 1200, "hash": "bb"}]
})");

// Builds a check without the parser, so a case depends on the evaluation alone; line, text and
// xfail keep their defaults and session stays 1.
ScenarioCheck Check(std::string path, std::string op, std::string value) {
    ScenarioCheck c;
    c.path = std::move(path);
    c.op = std::move(op);
    c.value = std::move(value);
    return c;
}

struct Case {
    ScenarioCheck check;
    bool passes;
    std::string detail;  ///< a part of the failure text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.check.path << " " << c.check.op << " " << c.check.value; }

class Checks : public ::testing::TestWithParam<Case> {};

TEST_P(Checks, PassOrSayWhy) {
    const Case& c = GetParam();
    const CheckOutcome outcome = ReportCheck(std::vector<nlohmann::json>{kReport}).Evaluate(c.check);
    EXPECT_EQ(outcome.passed, c.passes) << outcome.detail;
    // An empty expected detail is found at position 0 of whatever text there is, so passing cases
    // ask nothing of it.
    EXPECT_NE(outcome.detail.find(c.detail), std::string::npos) << outcome.detail;
}

// No name generator is given, so the cases are named by their index, and one inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Report, Checks,
    ::testing::Values(
        Case{Check("runs[0].distance", ">", "0"), true, ""},
        Case{Check("runs[-1].mode", "==", "\"watching\""), true, ""},
        Case{Check("runs.length", ">=", "2"), true, ""},
        Case{Check("runs[0].pickups", "contains", "\"Coin\""), true, ""},
        Case{Check("session.screens", "contains", "\"Home/Front\""), true, ""},
        Case{Check("session.screens", "lacks", "\"Shop/Coins\""), true, ""},
        // Failures name the value and the run's frames.
        Case{Check("runs[0].coins", ">", "0"), false, "runs[0].coins is 0 (runs[0]: frames 200..900, recording, ended game over)"},
        Case{Check("runs[2].coins", ">", "0"), false, "runs[2] is past the end: the list holds 2"},
        Case{Check("runs[0].keys", ">", "0"), false, "the report has no runs[0].keys"},
        Case{Check("runs[0].then", "==", "home"), false, "not JSON"},
        Case{Check("session.screens", ">", "1"), false, "cannot be ordered"},
        // A value can be another of the report.
        Case{Check("runs[0].startFrame", "<", "@runs[1].startFrame"), true, ""},
        Case{Check("runs[0].then", "==", "@runs[1].mode"), false, "runs[0].then is \"restart\" and runs[1].mode is \"watching\""},
        // A watched trace: near enough at every recorded sample, or the first that strays.
        Case{Check("runs[1].trace", "matches", "runs[0].trace within 0.05"), false,
             "at replay time 0.2 (frame 1022 of runs[1].trace, frame 2 of runs[0].trace) the skater is 0.5 m"},
        Case{Check("runs[1].trace", "matches", "runs[0].trace within 0.6"), true, ""}));

TEST(SameInTwoSessions, NamesTheFirstFrameThatDiffers) {
    nlohmann::json other = kReport;
    // Equal reports have to pass first, so that the failure below can come only from the changed
    // hash.
    EXPECT_TRUE(ReportCheck(std::vector<nlohmann::json>{kReport, other}).Evaluate(Check("stateHashes", "same", "stateHashes")).passed);
    // Entry 0 stays equal, so the failure has to name index 1 and take frame 1200 from that entry.
    other["stateHashes"][1]["hash"] = "cc";
    const CheckOutcome outcome = ReportCheck(std::vector<nlohmann::json>{kReport, other}).Evaluate(Check("stateHashes", "same", "stateHashes"));
    EXPECT_FALSE(outcome.passed);
    EXPECT_NE(outcome.detail.find("stateHashes[1], frame 1200"), std::string::npos) << outcome.detail;
}

TEST(ScenarioFile, ReadsSessionInputAndChecksAndRefusesBadLines) {
    const auto file = std::filesystem::temp_directory_path() / "runner-test.scenario";
    {
        // The enclosing block closes the stream, which writes the text out before Load opens the
        // file.
        std::ofstream out(file);
        out << "# a session that says \"hello\"\nframes 600\nseed 7\ninput frame 30 tap 640 360  # tap the title\n"
               "check runs[0].distance > 0\nxfail no-tutorial: check runs[0].coins > 0\n"
               "check texts contains \"#1 \\\"best\\\"\"  # a quoted hash stays\n";
    }
    const Scenario s = Scenario::Load(file);
    EXPECT_EQ(s.frames, 600);
    EXPECT_EQ(s.seed, 7);
    EXPECT_EQ(s.input, std::vector<std::string>{"frame 30 tap 640 360  # tap the title"});
    // ASSERT rather than EXPECT: the lines below index into checks and would read past the end of
    // a shorter list.
    ASSERT_EQ(s.checks.size(), 3u);
    EXPECT_EQ(s.checks[1].xfail, "no-tutorial");
    EXPECT_EQ(s.checks[2].value, R"("#1 \"best\"")");
    EXPECT_EQ(s.checks[1].line, 6);
    {
        std::ofstream out(file);
        out << "frames 600\ncheck runs[0].distance >> 0\n";
    }
    try {
        (void)Scenario::Load(file);
        FAIL() << "an unknown operator was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("line 2: unknown operator \">>\""), std::string::npos) << e.what();
    }
    std::filesystem::remove(file);
}

TEST(ScenarioFile, ALaterSessionHasItsOwnLengthArgumentsInputAndChecks) {
    const auto file = std::filesystem::temp_directory_path() / "runner-later.scenario";
    const auto load = [&](const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, so the text is written out
        // before Load reads it. Each call replaces the text of the one before.
        std::ofstream(file) << text;
        return Scenario::Load(file);
    };
    const Scenario s = load("server replays\nframes 600\narg zorbiskater://replay/R0\nthen-frames 300\n"
                            "then-arg zorbiskater://replay/R1\nthen-input frame 40 tap 1 2\ncheck a == 1\n"
                            "then-check b == 2\n");
    EXPECT_TRUE(s.replayServer);
    EXPECT_EQ(s.args, std::vector<std::string>{"zorbiskater://replay/R0"});
    EXPECT_EQ(s.thenFrames, 300);
    EXPECT_EQ(s.thenArgs, std::vector<std::string>{"zorbiskater://replay/R1"});
    EXPECT_EQ(s.thenInput, std::vector<std::string>{"frame 40 tap 1 2"});
    // Both kinds of check share one list in file order; only session tells them apart.
    ASSERT_EQ(s.checks.size(), 2u);
    EXPECT_EQ(s.checks[0].session, 1);
    EXPECT_EQ(s.checks[1].session, 2);
    EXPECT_FALSE(s.thenRestart) << "another player: a data folder of its own";
    EXPECT_TRUE(load("frames 600\nthen-frames 300\nthen-restart\n").thenRestart);
    // A later session needs its length, and goes with a single first session.
    for (const char* bad : {"frames 600\nthen-arg x\n", "frames 600\nsessions 2\nthen-frames 9\n", "frames 6\nserver web\n",
                            "frames 600\nthen-restart\n", "frames 600\nthen-frames 9\nthen-restart now\n"})
        EXPECT_THROW((void)load(bad), std::runtime_error) << bad;
    std::filesystem::remove(file);
}

} // namespace
