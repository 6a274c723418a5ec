/*
 * Turns key names into key codes and back. Both directions search one table of irregular names
 * first, then handle letters, digits, keypad digits, function keys, mouse buttons and joystick
 * buttons by arithmetic, which relies on the enum keeping each of these groups contiguous. A
 * number as text is the last resort both ways. A pattern changed in one function needs the same
 * change in the other, or names stop converting back.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {

namespace {

// A table row. The name must be lower case, because `KeyFromName` lowers its input before
// comparing and would never match a capital.
struct Named {
    std::string_view name;
    KeyCode code;
};

// Names that are not generated from a pattern below.
constexpr std::array kNamed{
    Named{"backspace", KeyCode::Backspace}, Named{"tab", KeyCode::Tab}, Named{"clear", KeyCode::Clear},
    Named{"return", KeyCode::Return}, Named{"pause", KeyCode::Pause}, Named{"escape", KeyCode::Escape},
    Named{"space", KeyCode::Space}, Named{"'", KeyCode::Quote}, Named{",", KeyCode::Comma},
    Named{"-", KeyCode::Minus}, Named{".", KeyCode::Period}, Named{"/", KeyCode::Slash},
    Named{";", KeyCode::Semicolon}, Named{"=", KeyCode::Equals}, Named{"[", KeyCode::LeftBracket},
    Named{"\\", KeyCode::Backslash}, Named{"]", KeyCode::RightBracket}, Named{"`", KeyCode::BackQuote},
    Named{"delete", KeyCode::Delete}, Named{"[.]", KeyCode::KeypadPeriod}, Named{"[/]", KeyCode::KeypadDivide},
    Named{"[*]", KeyCode::KeypadMultiply}, Named{"[-]", KeyCode::KeypadMinus}, Named{"[+]", KeyCode::KeypadPlus},
    Named{"enter", KeyCode::KeypadEnter}, Named{"equals", KeyCode::KeypadEquals}, Named{"up", KeyCode::UpArrow},
    Named{"down", KeyCode::DownArrow}, Named{"right", KeyCode::RightArrow}, Named{"left", KeyCode::LeftArrow},
    Named{"insert", KeyCode::Insert}, Named{"home", KeyCode::Home}, Named{"end", KeyCode::End},
    Named{"page up", KeyCode::PageUp}, Named{"page down", KeyCode::PageDown}, Named{"numlock", KeyCode::Numlock},
    Named{"caps lock", KeyCode::CapsLock}, Named{"scroll lock", KeyCode::ScrollLock},
    Named{"right shift", KeyCode::RightShift}, Named{"left shift", KeyCode::LeftShift},
    Named{"right ctrl", KeyCode::RightControl}, Named{"left ctrl", KeyCode::LeftControl},
    Named{"right alt", KeyCode::RightAlt}, Named{"left alt", KeyCode::LeftAlt},
    Named{"right cmd", KeyCode::RightCommand}, Named{"left cmd", KeyCode::LeftCommand},
    Named{"left super", KeyCode::LeftWindows}, Named{"right super", KeyCode::RightWindows},
    Named{"alt gr", KeyCode::AltGr}, Named{"help", KeyCode::Help}, Named{"print screen", KeyCode::Print},
    Named{"sys req", KeyCode::SysReq}, Named{"break", KeyCode::Break}, Named{"menu", KeyCode::Menu},
};

// The lambda takes an unsigned char because `std::tolower` is undefined for negative values, which
// a plain char can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Accepts only text that is a number from start to end: "12x", an empty text and a value too large
// for int all give nothing. A minus sign is accepted, so callers check the lower bound too.
std::optional<int> Number(std::string_view s) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Changes `s` only when the prefix matches, so after a failed try the caller can test another
// prefix on the same text.
bool Consume(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

} // namespace

std::optional<KeyCode> KeyFromName(std::string_view rawName) {
    // `name` is a view into this string, which therefore has to live until the function returns.
    const std::string lowered = Lower(rawName);
    std::string_view name = lowered;
    for (const Named& n : kNamed)
        if (n.name == name) return n.code;
    // Letter and digit codes equal their ASCII values, so "5" gives 53 here and never reaches the
    // number case at the end as code 5.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return static_cast<KeyCode>(name[0]);
    // "[4]" gives 256 + 4 = 260. Keypad signs such as "[+]" were already found in the table.
    if (name.size() == 3 && name[0] == '[' && name[2] == ']' && std::isdigit(static_cast<unsigned char>(name[1])))
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (name[1] - '0'));
    // "f5" gives 282 + 5 - 1 = 286. A lone "f" was taken as a letter above, and "f16" falls
    // through to the end, where it is no number either.
    if (name.size() >= 2 && name[0] == 'f') {
        if (auto n = Number(name.substr(1)); n && *n >= 1 && *n <= 15)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + *n - 1);
    }
    std::string_view rest = name;
    if (Consume(rest, "mouse ")) {
        if (auto n = Number(rest); n && *n >= 0 && *n <= 6) return MouseButton(*n);
        return std::nullopt;
    }
    // This has to be tried before "joystick ", which is also a prefix of these names and would
    // read "button" as the slot number.
    if (Consume(rest, "joystick button ")) {
        if (auto n = Number(rest); n && *n >= 0 && *n < kJoystickButtons) return JoystickButton(*n);
        return std::nullopt;
    }
    if (Consume(rest, "joystick ")) {
        const auto space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        auto slot = Number(rest.substr(0, space));
        // The tail keeps its leading space, which " button " then matches. "joystick 2 button 1"
        // gives slot 2 and button 1, so 350 + 20 + 1 = 371.
        std::string_view tail = rest.substr(space);
        if (!slot || *slot < 1 || *slot > kJoystickSlotsWithCodes || !Consume(tail, " button ")) return std::nullopt;
        if (auto n = Number(tail); n && *n >= 0 && *n < kJoystickButtons) return JoystickButton(*slot, *n);
        return std::nullopt;
    }
    if (auto n = Number(name); n && *n > 0 && *n < kKeyCodeCount) return static_cast<KeyCode>(*n);
    return std::nullopt;
}

std::string KeyName(KeyCode code) {
    for (const Named& n : kNamed)
        if (n.code == code) return std::string(n.name);
    const int c = static_cast<int>(code);
    // Only lower-case letters count as named, in line with the enum, which has no codes for
    // capitals.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, static_cast<char>(c));
    if (c >= static_cast<int>(KeyCode::Keypad0) && c <= static_cast<int>(KeyCode::Keypad9))
        return "[" + std::to_string(c - static_cast<int>(KeyCode::Keypad0)) + "]";
    if (c >= static_cast<int>(KeyCode::F1) && c <= static_cast<int>(KeyCode::F15))
        return "f" + std::to_string(c - static_cast<int>(KeyCode::F1) + 1);
    if (c >= static_cast<int>(KeyCode::Mouse0) && c <= static_cast<int>(KeyCode::Mouse6))
        return "mouse " + std::to_string(c - static_cast<int>(KeyCode::Mouse0));
    if (c >= static_cast<int>(KeyCode::JoystickButton0) && c < static_cast<int>(KeyCode::Joystick1Button0))
        return "joystick button " + std::to_string(c - static_cast<int>(KeyCode::JoystickButton0));
    // For 371 the offset is 21: 21 / 20 + 1 gives slot 2 and 21 % 20 gives button 1.
    if (c >= static_cast<int>(KeyCode::Joystick1Button0) && c <= static_cast<int>(KeyCode::Last)) {
        const int offset = c - static_cast<int>(KeyCode::Joystick1Button0);
        return "joystick " + std::to_string(offset / kJoystickButtons + 1) + " button " +
               std::to_string(offset % kJoystickButtons);
    }
    // Reached by codes in the gaps of the enum, such as 320, which becomes "320".
    return std::to_string(c);
}

} // namespace engine
