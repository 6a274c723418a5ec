#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Keys, mouse buttons and joystick buttons by the numbers the game's code uses (escape 27,
/// keypad enter 271, arrows 273-276, print screen 316, menu 319, joystick button 0 = 330).
/// Letters are their lower-case ASCII codes, digits 48-57.
enum class KeyCode : int {
    None = 0,
    Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
    Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59, Equals = 61, LeftBracket = 91, Backslash = 92, RightBracket = 93, BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
    Insert = 277, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    Numlock = 300, CapsLock, ScrollLock, RightShift, LeftShift, RightControl, LeftControl,
    RightAlt, LeftAlt, RightCommand, LeftCommand, LeftWindows, RightWindows, AltGr,
    Help = 315, Print = 316, SysReq = 317, Break = 318, Menu = 319,
    Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    /// Button 0 of any joystick; buttons 0-19 follow.
    JoystickButton0 = 330,
    /// Button 0 of the first joystick slot; each slot has 20 codes, up to slot 8.
    Joystick1Button0 = 350,
    Last = 509,
};

/// Buttons per joystick that have key codes, and joystick slots with their own codes.
inline constexpr int kJoystickButtons = 20;
inline constexpr int kJoystickSlotsWithCodes = 8;
/// One past the highest key code.
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Last) + 1;

/// The code of `button` (0-19) on any joystick.
[[nodiscard]] constexpr KeyCode JoystickButton(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button);
}
/// The code of `button` (0-19) on joystick slot `slot` (1-8).
[[nodiscard]] constexpr KeyCode JoystickButton(int slot, int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Joystick1Button0) + (slot - 1) * kJoystickButtons + button);
}
/// The code of mouse button `button` (0-6).
[[nodiscard]] constexpr KeyCode MouseButton(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

/// A key by the name the input settings and input scripts use: "left", "space", "a", "5",
/// "escape", "enter" (keypad), "return", "left ctrl", "print screen", "mouse 0",
/// "joystick button 3", "joystick 2 button 1", "[4]" (keypad), "f5", or a number ("273").
/// Case does not matter. Empty when the name is unknown.
[[nodiscard]] std::optional<KeyCode> KeyFromName(std::string_view name);
/// The settings name of a code; the number as text for codes without a name.
[[nodiscard]] std::string KeyName(KeyCode code);

} // namespace engine
