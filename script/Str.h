#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "script/Shared.h"

namespace BriskoScript {

/// A script string: text counted in UTF-16 units, or null (a string slot that was never written).
/// Copies share the characters, so loads, stores and pushes never copy text.
class Str {
public:
    Str() = default;  ///< the null string
    Str(std::u16string units);
    Str(const char16_t* units) : Str(std::u16string(units)) {}

    /// Decodes UTF-8; malformed bytes become U+FFFD.
    static Str FromUtf8(std::string_view utf8);

    [[nodiscard]] bool IsNull() const { return !units_; }
    /// The UTF-16 units; empty for the null string.
    [[nodiscard]] const std::u16string& Units() const { return units_ ? *units_ : NoUnits(); }
    /// Length in UTF-16 units; 0 for null.
    [[nodiscard]] std::size_t Length() const { return Units().size(); }
    /// Encodes as UTF-8 ("" for null); a lone surrogate becomes U+FFFD.
    [[nodiscard]] std::string ToUtf8() const;

    /// Appends in place and returns true when this is the only reference to its text, so that
    /// nothing else sees it change; otherwise (the null string included) changes nothing.
    bool AppendIfSole(const std::u16string& tail);

    /// Unit-by-unit equality; two nulls are equal, null differs from "".
    friend bool operator==(const Str& a, const Str& b);

private:
    static const std::u16string& NoUnits();

    Shared<std::u16string> units_;  // changed only by AppendIfSole, while no other Str shares it
};

/// UTF-8 to UTF-16 units (malformed bytes become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-16 units to UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace BriskoScript
