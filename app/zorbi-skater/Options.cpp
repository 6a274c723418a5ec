/*
 * Reads the command line in one pass from left to right and holds the usage text. Each option
 * fills its field of the result as it is met. The first mistake ends the pass with `error` set, so
 * options read before it stay filled in and a caller has to look at `error` first. A value option
 * given twice keeps its last value, while a second link is refused.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

const char* const kUsage =
    "usage: zorbi-skater [--headless] [--frames N] [--data-dir DIR] [--input-script FILE]\n"
    "                    [--report FILE] [--seed N] [--state-hash] [zorbiskater://...]\n"
    "  --headless           no window, no sound: null back ends, 1/60 s per frame, as fast as possible\n"
    "  --frames N           stop after N frames\n"
    "  --data-dir DIR       keep the save folders in DIR\n"
    "  --input-script FILE  take input from FILE's timed inputs instead of the devices\n"
    "  --report FILE        at exit, write what the session did to FILE (JSON): scenes, screens,\n"
    "                       runs, purchases, the profile, frame times, state hashes\n"
    "  --seed N             every run's street and traffic from world seed N (0 to 2147483646)\n"
    "  --state-hash         at exit, print a hash of the skater, street, vehicles and run counters\n"
    "  zorbiskater://...    open a link of the game (a shared replay)\n";

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even one that begins with dashes: "--data-dir
        // --headless" names a folder "--headless". Moving `i` on keeps the loop from reading the
        // value again as an option, while `a` still refers to the option itself for the messages.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // A value that must not be empty, stored in `into`; false (with the error) otherwise.
        auto path = [&](std::string& into, const char* what) {
            // Null means `value` has already set its own error; an empty string gets its error
            // here.
            const std::string* v = value();
            if (v && v->empty()) out.error = a + " needs " + what;
            if (!v || v->empty()) return false;
            into = *v;
            return true;
        };
        if (a == "--headless") {
            out.options.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.options.help = true;
        } else if (a == "--frames") {
            const std::string* v = value();
            if (!v) return out;
            errno = 0;
            char* end = nullptr;
            const long n = std::strtol(v->c_str(), &end, 10);
            // An empty string also leaves `end` on the terminator, so it needs its own test. "12x"
            // stops at the x, and a number too large for a long shows only as ERANGE, which is why
            // errno is cleared first.
            if (v->empty() || *end != '\0' || errno == ERANGE || n < 0) {
                out.error = "--frames takes a whole number of frames, 0 or more, not \"" + *v + "\"";
                return out;
            }
            out.options.frames = n;
        } else if (a == "--data-dir") {
            if (!path(out.options.dataDir, "a folder")) return out;
        } else if (a == "--input-script") {
            if (!path(out.options.inputScript, "a file")) return out;
        } else if (a == "--report") {
            if (!path(out.options.report, "a file")) return out;
        } else if (a == "--seed") {
            const std::string* v = value();
            if (!v) return out;
            errno = 0;
            char* end = nullptr;
            const long long n = std::strtoll(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0' || errno == ERANGE || n < 0 || n > 2147483646) {
                out.error = "--seed takes a whole number from 0 to 2147483646, not \"" + *v + "\"";
                return out;
            }
            // The range check makes this cast exact: its top is one below the largest signed
            // 32-bit value.
            out.options.seed = static_cast<std::int32_t>(n);
        } else if (a == "--state-hash") {
            out.options.stateHash = true;
        } else if (a.size() > 12 && ::strncasecmp(a.c_str(), "zorbiskater:", 12) == 0) {
            // The scheme's 12 characters match in either case; a bare "zorbiskater:" is too short
            // to get here.
            if (!out.options.deepLink.empty()) {
                out.error = "only one link can be opened at a time";
                return out;
            }
            out.options.deepLink = a;
        } else {
            out.error = "unknown argument \"" + a + "\"";
            return out;
        }
    }
    return out;
}
