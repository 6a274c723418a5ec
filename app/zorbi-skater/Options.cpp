#include "Options.h"

#include <cerrno>
#include <cstdlib>

const char* const kUsage =
    "usage: zorbi-skater [--headless] [--frames N] [--data-dir DIR]\n"
    "  --headless      no window, no sound: null back ends, 1/60 s per frame, as fast as possible\n"
    "  --frames N      stop after N frames\n"
    "  --data-dir DIR  keep the save folders in DIR\n";

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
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
            if (v->empty() || *end != '\0' || errno == ERANGE || n < 0) {
                out.error = "--frames takes a whole number of frames, 0 or more, not \"" + *v + "\"";
                return out;
            }
            out.options.frames = n;
        } else if (a == "--data-dir") {
            const std::string* v = value();
            if (!v) return out;
            if (v->empty()) {
                out.error = "--data-dir needs a folder";
                return out;
            }
            out.options.dataDir = *v;
        } else {
            out.error = "unknown argument \"" + a + "\"";
            return out;
        }
    }
    return out;
}
