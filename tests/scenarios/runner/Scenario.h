#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// One check on a session report: `check PATH OP VALUE`, optionally marked as blocked by a
/// known fault (`xfail FAULT: check ...`).
struct ScenarioCheck {
    int line = 0;
    std::string path;
    std::string op;
    std::string value;  ///< a JSON literal, or a second path for `matches` and `same`
    std::string xfail;  ///< the fault that keeps this check from passing; empty for none
    std::string text;   ///< the check as written
    int session = 1;    ///< 2: a check on the later session's report (`then-check`)
};

/// A scenario file: the session to run (frames, seed, how many processes), its input script and
/// the checks on its report. Lines:
///
///     frames N                   how many frames the session runs (required)
///     seed N                     the world seed (--seed)
///     sessions 2                 run the same session in two processes (for `same` checks)
///     env NAME=VALUE             an environment variable of the game (the platform stand-ins'
///                                scripted answers: ZORBI_STORE_SHEET=buy, ZORBI_AD_PLAYER=watch)
///     arg TEXT                   one more command-line argument of the game (a link to open:
///                                arg zorbiskater://replay/R1)
///     input <script line>        a line of the input script (engine/input/README.md)
///     check PATH OP VALUE        a check on the report
///     server replays             a stand-in replay server on loopback for every session (the
///                                game's content then names it, with the test keys)
///     then-frames N              a later session in a second process with a data folder of its
///     then-arg TEXT              own (another player), after the first has ended: its length,
///     then-input <script line>   arguments, input script and checks
///     then-check PATH OP VALUE
///     then-restart               the later session is the same player starting the game again:
///                                it plays on the first session's data folder
///     xfail FAULT: check ...     a check that a known open fault keeps failing
///
/// `#` starts a comment. Bad lines are refused with the file and line.
struct Scenario {
    std::filesystem::path file;
    long frames = 0;
    std::optional<long> seed;
    int sessions = 1;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    bool replayServer = false;
    /// The later session: frames (0 for none), arguments and input script.
    long thenFrames = 0;
    std::vector<std::string> thenArgs;
    std::vector<std::string> thenInput;
    /// The later session plays on the first one's data folder.
    bool thenRestart = false;
    std::vector<std::string> input;
    std::vector<ScenarioCheck> checks;

    /// Throws std::runtime_error("FILE line N: reason") for a file that cannot be used.
    [[nodiscard]] static Scenario Load(const std::filesystem::path& file);
};
