#pragma once
#include <string>

namespace BriskoScript {

/// Culture-independent case mapping, unit by unit, for Basic Latin, Latin-1, Latin Extended-A,
/// Greek and Cyrillic; other units are left as they are.
[[nodiscard]] std::u16string ToLowerInvariant(const std::u16string& text);
[[nodiscard]] std::u16string ToUpperInvariant(const std::u16string& text);

}  // namespace BriskoScript
