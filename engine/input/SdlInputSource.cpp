/*
 * Turns SDL's events into the engine's input events. The constructor starts SDL's event and game
 * controller subsystems and loads controller mappings; each poll then pumps SDL, drains the input
 * part of its queue and translates every event taken into zero or more engine events, appended in
 * arrival order. Mouse and touch positions come out in pixels with y growing upwards from the
 * window's bottom edge. Open controllers, finger ids and held pad arrows are remembered between
 * polls, because SDL's later events only refer to them.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/render/Screen.h"

namespace engine {

namespace {

// SDL's letter and digit keycodes are ASCII, as are the engine's, so those pass straight through.
// A key without a counterpart gives `None`, which `Translate` drops.
KeyCode FromSdl(SDL_Keycode k) {
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_CLEAR: return KeyCode::Clear;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape; // a phone's back key
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_1: return KeyCode::Keypad1;
    case SDLK_KP_2: return KeyCode::Keypad2;
    case SDLK_KP_3: return KeyCode::Keypad3;
    case SDLK_KP_4: return KeyCode::Keypad4;
    case SDLK_KP_5: return KeyCode::Keypad5;
    case SDLK_KP_6: return KeyCode::Keypad6;
    case SDLK_KP_7: return KeyCode::Keypad7;
    case SDLK_KP_8: return KeyCode::Keypad8;
    case SDLK_KP_9: return KeyCode::Keypad9;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    // The GUI keys become the Windows codes on every platform, so the Command codes never come
    // from this source.
    case SDLK_RGUI: return KeyCode::RightWindows;
    case SDLK_LGUI: return KeyCode::LeftWindows;
    case SDLK_MODE: return KeyCode::AltGr;
    case SDLK_HELP: return KeyCode::Help;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_SYSREQ: return KeyCode::SysReq;
    case SDLK_MENU: return KeyCode::Menu;
    case SDLK_APPLICATION: return KeyCode::Menu;
    default: break;
    }
    // SDL numbers F1 to F12 and F13 onwards as two separate runs, while the enum has a single one,
    // so each run needs its own offset. The enum stops at F15, and higher function keys give
    // `None`.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    if (k >= SDLK_F13 && k <= SDLK_F15) return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (k - SDLK_F13));
    return KeyCode::None;
}

// SDL counts left, middle, right from 1, but the engine has right as 1 and middle as 2, so
// subtracting one would swap those two. Other buttons give -1, which the caller skips.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// The engine's button order differs from SDL's, so the value can't be passed through. The pad
// arrows are missing because `Translate` sends them to `PadArrow` first; other unlisted buttons
// give -1 and are ignored.
int ControllerButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 10;
    default: return -1;
    }
}

// The numbers are the axis indices of `InputState`. 4 and 5 are skipped because they belong to the
// pad arrows, which SDL reports as buttons and `PadArrow` turns into axes.
int ControllerAxis(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 2;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 3;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 6;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 7;
    default: return -1;
    }
}

InputEvent Event(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

} // namespace

SdlInputSource::SdlInputSource(const std::filesystem::path& mappingsFile) {
    // On failure the source stays inert: `Poll` returns at once, and the destructor has no
    // subsystem to quit.
    started_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    // The variable holds one mapping per line; blank lines and lines starting with # are skipped.
    if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG")) {
        std::istringstream lines{std::string(env)};
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#') SDL_GameControllerAddMapping(line.c_str());
    }
    if (!mappingsFile.empty() && std::filesystem::exists(mappingsFile))
        SDL_GameControllerAddMappingsFromFile(mappingsFile.string().c_str());
}

SdlInputSource::~SdlInputSource() {
    // The controllers have to be closed while their subsystem is still running, so this comes
    // before the quit. After a failed start the map is empty, since only `Poll` leads to opening a
    // pad.
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SdlInputSource::Poll(std::vector<InputEvent>& out, int, double) {
    if (!started_) return;
    // `SDL_PeepEvents` only looks at what is already queued, so without this call no new device
    // input would show up.
    SDL_PumpEvents();
    SDL_Event events[64];
    for (;;) {
        // Takes only the event types from key down to finger motion. Others, such as window and
        // quit events, stay queued for whoever handles them. Types inside the range that
        // `Translate` has no case for are removed and dropped.
        const int n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_FINGERMOTION);
        for (int i = 0; i < n; ++i) Translate(events[i], out);
        // A full batch may mean that more are waiting, so 70 events take two rounds, 64 and then
        // 6. An error returns -1, which translates nothing and ends the loop as well.
        if (n < 64) break;
    }
}

// Gives the factors from window coordinates to pixels, and the window's size in pixels. A window
// of 800 x 600 units with 1600 x 1200 pixels gives scales of 2 and a height of 1200. If SDL
// doesn't know the window id, the `Screen` size is used with a scale of 1.
SdlInputSource::Frame SdlInputSource::WindowFrame(std::uint32_t windowId) {
    int w = Screen::width(), h = Screen::height();
    int pw = w, ph = h;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
    }
    Frame f;
    // A window of zero width or height would divide by zero, so its scale falls back to 1.
    f.scaleX = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    f.scaleY = h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
    f.height = static_cast<float>(ph);
    f.pixelWidth = static_cast<float>(pw);
    return f;
}

// Rebuilds the two pad axes from the arrows held now. Bits 0 to 3 of the pad's entry are up, down,
// left and right. With right held (8), pressing up makes 9, so x is 1 and y is -1, as down is
// positive. Opposite arrows cancel to 0, and letting one go brings back the other, which a plain
// value per event could not do.
void SdlInputSource::PadArrow(std::int64_t id, int button, bool down, std::vector<InputEvent>& out) {
    std::uint8_t& bits = padArrows_[id];
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << button);
    bits = down ? (bits | bit) : (bits & ~bit);
    InputEvent x = Event(InputEvent::Type::JoystickAxis);
    x.id = id;
    x.index = 4;
    x.value = static_cast<float>(((bits & 8) ? 1 : 0) - ((bits & 4) ? 1 : 0));
    InputEvent y = x;
    y.index = 5;
    y.value = static_cast<float>(((bits & 2) ? 1 : 0) - ((bits & 1) ? 1 : 0));
    // Both axes are sent on every change, even when only one of them has a new value.
    out.push_back(x);
    out.push_back(y);
}

void SdlInputSource::Translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
    using T = InputEvent::Type;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat sends further key-downs while a key is held; dropping them leaves one press
        // per hold.
        if (ev.key.repeat) return;
        InputEvent e = Event(ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp);
        e.key = FromSdl(ev.key.keysym.sym);
        if (e.key != KeyCode::None) out.push_back(e);
        return;
    }
    case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return; // touches arrive as touches
        const Frame f = WindowFrame(ev.motion.windowID);
        InputEvent e = Event(T::MouseMove);
        // SDL measures y down from the top, so it is scaled and then taken from the pixel height:
        // y 100 at scale 2 in a height of 1200 gives 1000.
        e.position = {static_cast<float>(ev.motion.x) * f.scaleX, f.height - static_cast<float>(ev.motion.y) * f.scaleY};
        out.push_back(e);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) return;
        const Frame f = WindowFrame(ev.button.windowID);
        // The move goes first so that the state already has the click's position when the press
        // makes a touch there. It is sent even if the button itself has no index.
        InputEvent move = Event(T::MouseMove);
        move.position = {static_cast<float>(ev.button.x) * f.scaleX, f.height - static_cast<float>(ev.button.y) * f.scaleY};
        out.push_back(move);
        InputEvent e = Event(ev.type == SDL_MOUSEBUTTONDOWN ? T::MouseButtonDown : T::MouseButtonUp);
        e.index = MouseIndex(ev.button.button);
        if (e.index >= 0) out.push_back(e);
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
        // With flipped scrolling SDL reports the opposite sign, and multiplying by -1 undoes that.
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputEvent e = Event(T::Scroll);
        // Scroll events carry the amount in `position`, using the precise values so that fractions
        // of a wheel step are kept.
        e.position = {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip};
        out.push_back(e);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return; // the mouse makes its own finger
        const Frame f = WindowFrame(ev.tfinger.windowID);
        InputEvent e = Event(ev.type == SDL_FINGERDOWN ? T::TouchBegin : ev.type == SDL_FINGERUP ? T::TouchEnd : T::TouchMove);
        // Each contact gets a new number, so a finger id that SDL uses again later still counts as
        // a different touch.
        if (ev.type == SDL_FINGERDOWN) fingers_[ev.tfinger.fingerId] = nextFinger_++;
        auto it = fingers_.find(ev.tfinger.fingerId);
        // A motion or lift whose finger down never came through here has no number and is dropped.
        if (it == fingers_.end()) return;
        e.id = it->second;
        // SDL gives finger positions as fractions of the window from the top left, so they are
        // multiplied by the pixel size: (0.25, 0.25) in 1600 x 1200 gives (400, 900).
        e.position = {ev.tfinger.x * f.pixelWidth, (1.0f - ev.tfinger.y) * f.height};
        if (ev.type == SDL_FINGERUP) fingers_.erase(it);
        out.push_back(e);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is a device index here.
        SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
        if (!pad) return;
        // The device index can change as devices come and go. The instance id stays with the pad
        // while it is connected, and the later button, axis and removal events use it.
        const std::int64_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts the opens of a controller, so this close only gives back the extra one and
        // the stored pointer stays valid.
        if (controllers_.count(id)) {
            SDL_GameControllerClose(pad); // already open: SDL also reports pads present at start
            return;
        }
        controllers_[id] = pad;
        InputEvent e = Event(T::JoystickAdded);
        e.id = id;
        const char* name = SDL_GameControllerName(pad);
        // SDL returns null for a controller without a known name, and a string can't be built from
        // null.
        e.name = name ? name : "Controller";
        out.push_back(e);
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // `which` is an instance id here.
        const std::int64_t id = ev.cdevice.which;
        auto it = controllers_.find(id);
        if (it == controllers_.end()) return;
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // No button-up events are sent for the pad: on the removal event the state itself releases
        // what the pad held.
        padArrows_.erase(id);
        InputEvent e = Event(T::JoystickRemoved);
        e.id = id;
        out.push_back(e);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        const std::int64_t id = ev.cbutton.which;
        // The arrows leave here as axis events and never count as joystick buttons.
        switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: PadArrow(id, 0, down, out); return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: PadArrow(id, 1, down, out); return;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: PadArrow(id, 2, down, out); return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: PadArrow(id, 3, down, out); return;
        default: break;
        }
        const int button = ControllerButton(ev.cbutton.button);
        if (button < 0) return;
        InputEvent e = Event(down ? T::JoystickButtonDown : T::JoystickButtonUp);
        e.id = id;
        e.index = button;
        out.push_back(e);
        // Start is sent twice, as joystick button 7 and as the Menu key. The release is doubled
        // like the press, or the key would stay held.
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
            InputEvent menu = Event(down ? T::KeyDown : T::KeyUp);
            menu.key = KeyCode::Menu;
            out.push_back(menu);
        }
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int axis = ControllerAxis(ev.caxis.axis);
        if (axis < 0) return;
        InputEvent e = Event(T::JoystickAxis);
        e.id = ev.caxis.which;
        e.index = axis;
        // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1 and
        // needs the clamp. Triggers start at 0 and so give 0 to 1.
        e.value = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
        out.push_back(e);
        return;
    }
    default: return;
    }
}

} // namespace engine
