#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line of the game asks for.
struct Options {
    bool headless = false;
    /// Stop after this many frames; run until quit when empty.
    std::optional<long> frames;
    /// Where the save folders go instead of the user's data folder; empty for the default.
    std::string dataDir;
    /// A script of timed inputs that replaces the devices (engine/input/README.md); empty: the
    /// window's keyboard, mouse, touches and pads, or no input at all headless.
    std::string inputScript;
    /// A link in the game's scheme ("zorbiskater:..."), as the desktop's scheme handler passes
    /// it; it becomes the launch intent's data and is read (strictly) by the deep links. Empty
    /// for none.
    std::string deepLink;
    /// Where the session report goes (JSON, written at exit); empty for none.
    std::string report;
    /// The world seed of every run of the session; empty: the settings' seed, or a fresh one.
    std::optional<std::int32_t> seed;
    /// Print the state hash at exit (and record it every 600 frames in the report).
    bool stateHash = false;
    bool help = false;
};

/// The result of reading the command line: the options, or the reason it was refused.
struct ParsedOptions {
    Options options;
    std::string error;
};

/// Reads the arguments after the program name. Unknown arguments, bad values and a second link
/// are errors.
[[nodiscard]] ParsedOptions ParseOptions(const std::vector<std::string>& args);

/// The usage text printed for --help and after an error.
extern const char* const kUsage;
