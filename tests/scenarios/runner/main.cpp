// Runs one scenario: the game, headless, on its input script (once, or twice for the
// determinism checks), then the checks on its report. Prints one line per check and exits 1
// when the game failed or a check that no open fault is known to break failed.
//
//   scenario-runner GAME SCENARIO WORKDIR

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReportCheck.h"
#include "Scenario.h"

namespace fs = std::filesystem;

namespace {

/// Starts the game with `args` and the extra environment `env`, its output into `log`; the
/// process id, or -1.
pid_t StartGame(const fs::path& game, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& env, const fs::path& log) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::FILE* out = std::fopen(log.c_str(), "w");
    if (out != nullptr) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(out), STDERR_FILENO);
    }
    std::vector<char*> argv;
    std::string program = game.string();
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

/// The exit status of a started game, or -1 when it could not be run or was killed.
int WaitForGame(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The stand-in replay server, started beside the runner's own binary; it writes the content
/// folder that names it into `overlay`. Its standard input is kept open: closing it ends it.
struct StandIn {
    pid_t pid = -1;
    int input = -1;
    bool ready = false;
};

StandIn StartStandIn(const fs::path& runner, const fs::path& content, const fs::path& overlay, const fs::path& store) {
    StandIn standIn;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return standIn;
    standIn.pid = fork();
    if (standIn.pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[1]);
        close(out[0]);
        const std::string program = (runner.parent_path() / "replay-stand-in").string();
        execl(program.c_str(), program.c_str(), content.c_str(), overlay.c_str(), store.c_str(), nullptr);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    standIn.input = in[1];
    char line[64] = {};
    std::FILE* reply = fdopen(out[0], "r");
    standIn.ready = reply != nullptr && std::fgets(line, sizeof line, reply) != nullptr &&
                    std::string(line).rfind("ready", 0) == 0;
    if (reply != nullptr) std::fclose(reply);
    return standIn;
}

void StopStandIn(StandIn& standIn) {
    if (standIn.input >= 0) close(standIn.input);
    if (standIn.pid > 0) waitpid(standIn.pid, nullptr, 0);
    standIn = {};
}

std::string Tail(const fs::path& file, std::size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::string out;
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "    " + all[i] + "\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scenario-runner GAME SCENARIO WORKDIR\n");
        return 2;
    }
    const fs::path game = argv[1];
    const fs::path work = argv[3];
    Scenario scenario;
    try {
        scenario = Scenario::Load(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const std::string name = scenario.file.stem().string();
    // Every session plays against one stand-in replay server, on a content folder that names it.
    StandIn standIn;
    std::vector<std::pair<std::string, std::string>> env = scenario.env;
    if (scenario.replayServer) {
        const char* content = std::getenv("ZS_CONTENT_DIR");
        const fs::path overlay = work / (name + "-content");
        const fs::path store = work / (name + "-replays");
        std::error_code ec;
        fs::remove_all(store, ec);
        fs::create_directories(work);
        standIn = StartStandIn(fs::absolute(argv[0]), content != nullptr ? content : "content", overlay, store);
        if (!standIn.ready) {
            std::printf("FAIL %s: the stand-in replay server did not start\n", name.c_str());
            StopStandIn(standIn);
            return 1;
        }
        env.emplace_back("ZS_CONTENT_DIR", overlay.string());
    }
    // The sessions run one after the other, each from a first launch in a folder of its own:
    // side by side, two processes would read nearly the same clock, and whatever the game wrongly
    // seeds from it would agree by chance.
    struct Session {
        fs::path folder, report, log;
        pid_t pid = -1;
        std::optional<int> status;  ///< once waited for
    };
    std::vector<Session> sessions;
    // A later session has its own input, arguments and length.
    const int count = scenario.thenFrames > 0 ? 2 : scenario.sessions;
    for (int s = 1; s <= count; ++s) {
        const bool later = scenario.thenFrames > 0 && s == 2;
        if (s > 1) sessions.back().status = WaitForGame(sessions.back().pid);
        const long frames = later ? scenario.thenFrames : scenario.frames;
        const std::vector<std::string>& inputLines = later ? scenario.thenInput : scenario.input;
        const std::vector<std::string>& extra = later ? scenario.thenArgs : scenario.args;
        Session session;
        session.folder = work / (name + "-" + std::to_string(s));
        std::error_code ec;
        fs::remove_all(session.folder, ec);
        fs::create_directories(session.folder);
        const fs::path script = session.folder / "session.input";
        {
            std::ofstream out(script);
            for (const std::string& line : inputLines) out << line << '\n';
        }
        session.report = session.folder / "report.json";
        session.log = session.folder / "game.log";
        // A restart plays on the first session's data: the same player launching the game again.
        const fs::path data = (later && scenario.thenRestart ? sessions[0].folder : session.folder) / "data";
        std::vector<std::string> args{"--headless", "--frames", std::to_string(frames), "--data-dir",
                                      data.string(), "--input-script", script.string(),
                                      "--report", session.report.string()};
        if (scenario.seed) {
            args.push_back("--seed");
            args.push_back(std::to_string(*scenario.seed));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        session.pid = StartGame(game, args, env, session.log);
        sessions.push_back(session);
    }
    std::vector<nlohmann::json> reports;
    bool ran = true;
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        const Session& session = sessions[s];
        const int status = session.status ? *session.status : WaitForGame(session.pid);
        if (status != 0) {
            std::printf("FAIL %s: session %zu: the game exited with status %d; the end of %s:\n%s", name.c_str(), s + 1,
                        status, session.log.c_str(), Tail(session.log, 15).c_str());
            ran = false;
            continue;
        }
        std::ifstream in(session.report);
        try {
            reports.push_back(nlohmann::json::parse(in));
            std::printf("session %zu: report %s\n", s + 1, session.report.c_str());
        } catch (const nlohmann::json::exception& e) {
            std::printf("FAIL %s: session %zu wrote no readable report %s: %s\n", name.c_str(), s + 1,
                        session.report.c_str(), e.what());
            ran = false;
        }
    }
    StopStandIn(standIn);
    if (!ran) return 1;

    const ReportCheck checker(reports);
    // The later session's checks read its own report first.
    const ReportCheck laterChecker(reports.size() == 2 ? std::vector<nlohmann::json>{reports[1], reports[0]} : reports);
    int failed = 0;
    for (const ScenarioCheck& check : scenario.checks) {
        CheckOutcome outcome;
        try {
            outcome = (check.session == 2 ? laterChecker : checker).Evaluate(check);
        } catch (const std::exception& e) {
            outcome = {false, std::string("the check could not be read: ") + e.what()};
        }
        const std::string where = scenario.file.filename().string() + ":" + std::to_string(check.line);
        if (check.xfail.empty()) {
            std::printf("%s %s: %s%s%s\n", outcome.passed ? "PASS" : "FAIL", where.c_str(), check.text.c_str(),
                        outcome.passed ? "" : "\n    ", outcome.detail.c_str());
            if (!outcome.passed) ++failed;
        } else if (outcome.passed) {
            std::printf("XPASS %s: %s\n    passes now: the fault \"%s\" looks fixed; drop its xfail mark\n", where.c_str(),
                        check.text.c_str(), check.xfail.c_str());
        } else {
            std::printf("XFAIL %s: %s\n    expected while \"%s\" is open: %s\n", where.c_str(), check.text.c_str(),
                        check.xfail.c_str(), outcome.detail.c_str());
        }
    }
    std::printf("%s: %d of %zu checks failed\n", name.c_str(), failed, scenario.checks.size());
    return failed == 0 ? 0 : 1;
}
