#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

/// Timed inputs from a text, for tests and headless runs. One input per line; '#' starts a
/// comment. Each line is a moment and an action:
///
///     frame 10 key down space        # in frame 10 (Time::frameCount), press the space bar
///     time 1.5 key tap 27            # at 1.5 s of unscaled time: escape down, up next frame
///     frame 12 tap 100 200           # a touch at (100, 200): began now, ended next frame
///     frame 20 touch begin 1 50 60   # finger 1 of the script down at (50, 60)
///     frame 21 touch move 1 50 90
///     frame 22 touch end 1           # also: touch cancel 1
///     frame 30 mouse move 10 20      # also: mouse down 0, mouse up 0, mouse click 0
///     frame 31 scroll 0 1
///     frame 40 joystick add 7 My Pad # instance id 7, the rest of the line is its name
///     frame 41 joystick down 7 0     # button 0; also: joystick up 7 0
///     frame 42 joystick axis 7 1 -0.8
///     frame 50 joystick remove 7
///
/// Keys are named as in the input settings (KeyFromName) or given by number. Positions are
/// pixels from the bottom-left corner. A "time" line fires in the first frame whose unscaled
/// time has reached it. Lines fire in file order within a frame.
class InputScript final : public InputSource {
public:
    /// Throws std::runtime_error naming `origin` and the line for anything it cannot read.
    [[nodiscard]] static InputScript Parse(std::string_view text, std::string_view origin = "input script");
    /// Throws std::runtime_error when the file cannot be read or parsed.
    [[nodiscard]] static InputScript Load(const std::filesystem::path& file);

    void Poll(std::vector<InputEvent>& out, int frame, double time) override;
    /// Every line has fired and nothing waits for the next frame.
    [[nodiscard]] bool finished() const { return next_ == lines_.size() && later_.empty(); }

private:
    struct Line {
        bool byFrame = true;
        int frame = 0;
        double time = 0.0;
        std::vector<InputEvent> now;   // events of this frame
        std::vector<InputEvent> later; // events of the frame after (taps, clicks)
        bool fired = false;
    };
    std::vector<Line> lines_;
    std::vector<InputEvent> later_;
    std::size_t next_ = 0; // first line not fired
};

} // namespace engine
