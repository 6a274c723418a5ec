/*
 * Turns a scenario file into a Scenario, line by line, and refuses it at the first line it cannot
 * take. The helpers report a bad line as std::invalid_argument without knowing where it stands;
 * the loop in Load catches that and throws std::runtime_error with the file and line. Rules that
 * span several lines are tested after the loop, so the lines may come in any order. A repeated
 * single-valued line such as frames or seed replaces the earlier one, while env, arg, input and
 * check lines add up.
 */
#include "Scenario.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string Trim(const std::string& s) {
    // Counting "\r" as blank lets files with Windows line ends load like the others.
    const auto begin = s.find_first_not_of(" \t\r");
    // A blank text has no first character to cut from, and substr at npos would throw.
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// `PATH OP VALUE`: the value is the rest of the line (it may hold spaces inside quotes).
ScenarioCheck ParseCheck(const std::string& body, int line) {
    std::istringstream in(body);
    ScenarioCheck check;
    check.line = line;
    check.text = body;
    in >> check.path >> check.op;
    // The operator's read stops before the space that follows it, hence the Trim below. If the
    // operator was missing, the stream has already failed and value stays empty, which the next
    // test refuses.
    std::getline(in, check.value);
    check.value = Trim(check.value);
    // The value is not parsed as JSON here: a bare word such as home loads, and fails only when
    // the check is evaluated.
    if (check.path.empty() || check.op.empty() || check.value.empty()) throw std::invalid_argument("a check needs a path, an operator and a value");
    static const char* const kOps[] = {"==", "!=", ">", ">=", "<", "<=", "contains", "lacks", "agrees", "matches", "same"};
    for (const char* op : kOps)
        if (check.op == op) return check;
    throw std::invalid_argument("unknown operator \"" + check.op + "\"");
}

// A "#" outside a quoted text starts a comment: a check's JSON value may hold one, and a
// header comment may quote a phrase.
std::string WithoutComment(const std::string& text) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Inside quotes a backslash skips the next character, so an escaped quote does not end the
        // text. In `"#1 \"best\""  # note` the first "#" is kept and the cut comes at the second.
        if (quoted && text[i] == '\\') ++i;
        else if (text[i] == '"') quoted = !quoted;
        else if (text[i] == '#' && !quoted) return Trim(text.substr(0, i));
    }
    return text;
}

long Number(const std::string& text, const char* what) {
    std::size_t used = 0;
    long n = 0;
    try {
        n = std::stol(text, &used);
    } catch (const std::exception&) {
        // A number too large for long throws std::out_of_range, which Load does not catch; going
        // through used turns it into the same refusal as any other bad text.
        used = 0;
    }
    // stol stops at the first character it cannot use: for "12x" used is 2 of 3, so the text is
    // refused. Zero passes here.
    if (used == 0 || used != text.size() || n < 0) throw std::invalid_argument(std::string(what) + " takes a whole number, not \"" + text + "\"");
    return n;
}

} // namespace

Scenario Scenario::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    Scenario scenario;
    scenario.file = file;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        try {
            // Input lines keep their own comments; elsewhere "#" starts one.
            std::string text = Trim(raw);
            // The prefix includes its space, and text is already trimmed, so a bare "input" does
            // not match and ends as an unknown line.
            if (text.rfind("input ", 0) == 0) {
                scenario.input.push_back(Trim(text.substr(6)));
                continue;
            }
            if (text.rfind("then-input ", 0) == 0) {
                scenario.thenInput.push_back(Trim(text.substr(11)));
                continue;
            }
            text = WithoutComment(text);
            if (text.empty()) continue;
            // Only a space ends the keyword; a tab would stay part of it and make the line
            // unknown.
            const auto space = text.find(' ');
            const std::string word = text.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : Trim(text.substr(space + 1));
            if (word == "frames") {
                scenario.frames = Number(rest, "frames");
            } else if (word == "seed") {
                scenario.seed = Number(rest, "seed");
            } else if (word == "sessions") {
                scenario.sessions = static_cast<int>(Number(rest, "sessions"));
                if (scenario.sessions < 1 || scenario.sessions > 2) throw std::invalid_argument("sessions is 1 or 2");
            } else if (word == "env") {
                const auto equals = rest.find('=');
                // The first "=" splits the line, so A=b=c gives A the value b=c. The value may be
                // empty, the name may not.
                if (equals == std::string::npos || equals == 0) throw std::invalid_argument("write it as: env NAME=VALUE");
                scenario.env.emplace_back(rest.substr(0, equals), rest.substr(equals + 1));
            } else if (word == "arg") {
                if (rest.empty()) throw std::invalid_argument("write it as: arg TEXT");
                scenario.args.push_back(rest);
            } else if (word == "server") {
                if (rest != "replays") throw std::invalid_argument("the server is: server replays");
                scenario.replayServer = true;
            } else if (word == "then-frames") {
                scenario.thenFrames = Number(rest, "then-frames");
            } else if (word == "then-arg") {
                if (rest.empty()) throw std::invalid_argument("write it as: then-arg TEXT");
                scenario.thenArgs.push_back(rest);
            } else if (word == "then-restart") {
                if (!rest.empty()) throw std::invalid_argument("then-restart takes nothing after it");
                scenario.thenRestart = true;
            } else if (word == "then-check") {
                scenario.checks.push_back(ParseCheck(rest, line));
                // The runner evaluates session 2 checks with the reports swapped, so their paths
                // read the later session's report first.
                scenario.checks.back().session = 2;
            } else if (word == "check") {
                scenario.checks.push_back(ParseCheck(rest, line));
            } else if (word == "xfail") {
                // The first colon ends the fault's name, so the name cannot hold one. Without a
                // colon, after stays empty and the line is refused below.
                const auto colon = rest.find(':');
                const std::string fault = Trim(rest.substr(0, colon));
                const std::string after = colon == std::string::npos ? "" : Trim(rest.substr(colon + 1));
                if (fault.empty() || after.rfind("check ", 0) != 0)
                    throw std::invalid_argument("write it as: xfail FAULT: check PATH OP VALUE");
                ScenarioCheck check = ParseCheck(Trim(after.substr(6)), line);
                check.xfail = fault;
                scenario.checks.push_back(check);
            } else {
                throw std::invalid_argument("unknown line \"" + word + "\"");
            }
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(file.string() + " line " + std::to_string(line) + ": " + e.what());
        }
    }
    // Zero is the default, so "frames 0" is refused just like a file without the line.
    if (scenario.frames <= 0) throw std::runtime_error(file.string() + ": says no \"frames N\"");
    const bool later = !scenario.thenArgs.empty() || !scenario.thenInput.empty() || scenario.thenRestart;
    // A thenFrames of 0 means no later session, and the runner would then ignore these lines.
    if (later && scenario.thenFrames <= 0) throw std::runtime_error(file.string() + ": a later session needs \"then-frames N\"");
    // The runner starts two processes for either setting, and with thenFrames set it would not
    // look at sessions.
    if (scenario.thenFrames > 0 && scenario.sessions != 1)
        throw std::runtime_error(file.string() + ": a later session goes with one session, not \"sessions 2\"");
    return scenario;
}
