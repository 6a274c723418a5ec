#pragma once
#include "script/Var.h"

namespace BriskoScript {

/// JSON text of a var: null "null", objects in key order, floats as their shortest decimal text.
/// A value that contains itself, or nesting deeper than kMaxJsonDepth, throws ScriptError.
[[nodiscard]] Str JsonStringify(const Var& value);

/// The value JSON text describes: objects, arrays, strings, bools, null, integers as int64
/// (beyond it as double) and other numbers as double. Malformed or null text throws ScriptError.
[[nodiscard]] Var JsonParse(const Str& text);

/// Nesting that JsonStringify and JsonParse accept.
inline constexpr int kMaxJsonDepth = 256;

}  // namespace BriskoScript
