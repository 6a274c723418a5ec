/*
 * Turns a text of timed inputs into InputEvents and hands them out frame by frame. Load passes a
 * file's contents to Parse, which splits the text into lines, reads each through a LineReader and
 * stores a Line with the events due at its moment and those for the poll after. Poll then fires
 * lines that have become due and keeps their follow-up events in later_ until its next call, so it
 * is meant to be called once per frame. Malformed text throws while parsing, before any event is
 * delivered.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/input/InputState.h"

namespace engine {

namespace {

using T = InputEvent::Type;

// Touch ids the script gives its taps, above any finger number a script line would use.
constexpr std::int64_t kTapIds = std::int64_t{1} << 40;

// The words and the line are views into the text given to Parse, so they must not outlive it.
struct Words {
    std::vector<std::string_view> w;
    std::string_view line;
    std::size_t at = 0;
};

// Splits at runs of spaces and tabs. A blank line gives no words, which Parse uses to skip it.
Words Split(std::string_view line) {
    Words words{{}, line, 0};
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) words.w.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// A cursor over one line's words. The reading methods consume words from left to right, so their
// call order is the line's grammar, and a mismatch throws with the origin and line number in
// front.
class LineReader {
public:
    LineReader(Words words, std::string prefix) : words_(std::move(words)), prefix_(std::move(prefix)) {}

    [[noreturn]] void Fail(const std::string& why) const { throw std::runtime_error(prefix_ + why); }
    std::string_view Word(const char* what) {
        if (at_ >= words_.w.size()) Fail(std::string("missing ") + what);
        return words_.w[at_++];
    }
    double Number(const char* what) {
        const std::string_view s = Word(what);
        double v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole word must be used up, so "10x" fails. The finite check is needed because
        // from_chars also accepts "inf" and "nan".
        if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
            Fail(std::string(what) + " \"" + std::string(s) + "\" is not a number");
        return v;
    }
    long Integer(const char* what, long min, long max) {
        const double v = Number(what);
        // Both limits are inclusive. The range is checked while the value is still a double, since
        // casting one that does not fit in a long is undefined.
        if (v != std::floor(v) || v < static_cast<double>(min) || v > static_cast<double>(max))
            Fail(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return static_cast<long>(v);
    }
    KeyCode Key() {
        // Key names may hold spaces ("left ctrl", "joystick button 0"): take the rest of the line.
        if (at_ >= words_.w.size()) Fail("missing key");
        std::string name;
        // Joins the words with single spaces, so "left   ctrl" still matches the name "left ctrl".
        for (; at_ < words_.w.size(); ++at_) name += (name.empty() ? "" : " ") + std::string(words_.w[at_]);
        auto code = KeyFromName(name);
        if (!code) Fail("unknown key \"" + name + "\"");
        return *code;
    }
    std::string Rest(const char* what) {
        if (at_ >= words_.w.size()) Fail(std::string("missing ") + what);
        const std::string_view first = words_.w[at_];
        at_ = words_.w.size();
        // Finds where the current word starts in the line by pointer distance, which works because
        // both views share one buffer. Unlike Key, this keeps the inner spacing: in "frame 40
        // joystick add 7 My Pad" the name starts at offset 24.
        const std::size_t from = static_cast<std::size_t>(first.data() - words_.line.data());
        std::string_view rest = words_.line.substr(from);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
        return std::string(rest);
    }
    glm::vec2 Position() {
        const double x = Number("x");
        const double y = Number("y");
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    // Called after a line's action has been read, so leftover words are an error and not silently
    // ignored. Key and Rest consume everything and always pass.
    void End() const {
        if (at_ < words_.w.size()) Fail("unexpected \"" + std::string(words_.w[at_]) + "\"");
    }

private:
    Words words_;
    std::string prefix_;
    std::size_t at_ = 0;
};

InputEvent Event(T type) {
    InputEvent e;
    e.type = type;
    return e;
}

} // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view origin) {
    InputScript script;
    std::int64_t taps = 0;
    std::size_t number = 0;
    while (!text.empty()) {
        // Counts blank and comment lines too, so the number in an error matches the one an editor
        // shows.
        ++number;
        const std::size_t eol = text.find('\n');
        // Without a newline eol is npos, and substr then takes all the remaining text; the next
        // statement empties text and so ends the loop.
        std::string_view raw = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Cuts at the first '#' wherever it stands, so a joystick name cannot contain one.
        if (const auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        Words words = Split(raw);
        if (words.w.empty()) continue;
        LineReader r(words, std::string(origin) + " line " + std::to_string(number) + ": ");

        Line line;
        const std::string_view when = r.Word("moment (frame N or time T)");
        // Frames start at 1 because that is the first frame number Poll receives.
        if (when == "frame") line.frame = static_cast<int>(r.Integer("frame", 1, 1'000'000'000));
        else if (when == "time") {
            line.byFrame = false;
            line.time = r.Number("time");
            if (line.time < 0) r.Fail("time must be 0 or more");
        } else r.Fail("a line starts with \"frame N\" or \"time T\", not \"" + std::string(when) + "\"");

        const std::string_view device = r.Word("action");
        if (device == "key") {
            const std::string_view what = r.Word("key action (down, up or tap)");
            InputEvent e = Event(T::KeyDown);
            // The key takes the rest of the line, so the action word has to be read before it.
            e.key = r.Key();
            if (what == "down") line.now.push_back(e);
            else if (what == "up") e.type = T::KeyUp, line.now.push_back(e);
            else if (what == "tap") {
                line.now.push_back(e);
                e.type = T::KeyUp;
                // The release waits for the next poll. In the same frame it would clear the held
                // state before anyone could see the key as held.
                line.later.push_back(e);
            } else r.Fail("key actions are down, up and tap, not \"" + std::string(what) + "\"");
        } else if (device == "mouse") {
            const std::string_view what = r.Word("mouse action (move, down, up or click)");
            if (what == "move") {
                InputEvent e = Event(T::MouseMove);
                e.position = r.Position();
                line.now.push_back(e);
            } else {
                InputEvent e = Event(T::MouseButtonDown);
                e.index = static_cast<int>(r.Integer("mouse button", 0, 6));
                if (what == "down") line.now.push_back(e);
                else if (what == "up") e.type = T::MouseButtonUp, line.now.push_back(e);
                else if (what == "click") {
                    line.now.push_back(e);
                    e.type = T::MouseButtonUp;
                    line.later.push_back(e);
                } else r.Fail("mouse actions are move, down, up and click, not \"" + std::string(what) + "\"");
            }
        } else if (device == "scroll") {
            InputEvent e = Event(T::Scroll);
            e.position = r.Position();
            line.now.push_back(e);
        } else if (device == "tap") {
            InputEvent e = Event(T::TouchBegin);
            // A fresh id per tap keeps several taps apart, even when they fire in the same frame.
            e.id = kTapIds + taps++;
            e.position = r.Position();
            line.now.push_back(e);
            // Unlike a key tap, begin and end go out together: InputState::TouchEnd holds back the
            // end of a touch that began in the same frame and shows it one frame later.
            e.type = T::TouchEnd;
            line.now.push_back(e);
        } else if (device == "touch") {
            const std::string_view what = r.Word("touch action (begin, move, end or cancel)");
            InputEvent e = Event(T::TouchBegin);
            e.id = r.Integer("finger", 0, 1'000'000);
            if (what == "begin" || what == "move") {
                e.type = what == "begin" ? T::TouchBegin : T::TouchMove;
                e.position = r.Position();
            } else if (what == "end") e.type = T::TouchEnd;
            else if (what == "cancel") e.type = T::TouchCancel;
            else r.Fail("touch actions are begin, move, end and cancel, not \"" + std::string(what) + "\"");
            line.now.push_back(e);
        } else if (device == "joystick") {
            const std::string_view what = r.Word("joystick action (add, remove, down, up or axis)");
            InputEvent e = Event(T::JoystickAdded);
            e.id = r.Integer("instance id", 0, 1'000'000);
            if (what == "add") e.name = r.Rest("joystick name");
            else if (what == "remove") e.type = T::JoystickRemoved;
            else if (what == "down" || what == "up") {
                e.type = what == "down" ? T::JoystickButtonDown : T::JoystickButtonUp;
                e.index = static_cast<int>(r.Integer("button", 0, kJoystickButtons - 1));
            } else if (what == "axis") {
                e.type = T::JoystickAxis;
                e.index = static_cast<int>(r.Integer("axis", 0, InputState::kJoystickAxes - 1));
                e.value = static_cast<float>(r.Number("value"));
                if (e.value < -1 || e.value > 1) r.Fail("an axis value lies from -1 to 1");
            } else r.Fail("joystick actions are add, remove, down, up and axis, not \"" + std::string(what) + "\"");
            line.now.push_back(e);
        } else {
            r.Fail("unknown action \"" + std::string(device) + "\"");
        }
        r.End();
        script.lines_.push_back(std::move(line));
    }
    return script;
}

// Binary mode passes line endings through unchanged, and Parse drops the '\r' itself. The path
// becomes the origin in error messages.
InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

void InputScript::Poll(std::vector<InputEvent>& out, int frame, double time) {
    // Follow-ups of the previous poll go first. If one key is tapped in frames 2 and 3, its
    // release must reach InputState before the second press, which would otherwise be ignored
    // because the key is still held. The list is emptied before the loop refills it.
    out.insert(out.end(), later_.begin(), later_.end());
    later_.clear();
    // Moments need not rise through the file, so the scan covers all lines from the first unfired
    // one, and the fired flag stops a line that ran ahead of an earlier one from firing again.
    for (std::size_t i = next_; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        if (line.fired) continue;
        // Comparing with >= lets a line fire late if its frame number was passed over. The small
        // tolerance absorbs rounding in the summed time, so 0.1 s counts as reached after six
        // steps of 1/60 s.
        const bool due = line.byFrame ? frame >= line.frame : time + 1e-9 >= line.time;
        if (!due) continue;
        line.fired = true;
        out.insert(out.end(), line.now.begin(), line.now.end());
        later_.insert(later_.end(), line.later.begin(), line.later.end());
    }
    while (next_ < lines_.size() && lines_[next_].fired) ++next_;
}

} // namespace engine
