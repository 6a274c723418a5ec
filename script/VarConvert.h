#pragma once
#include <cstdint>
#include <string>

#include "script/Var.h"

namespace BriskoScript {

/// The interpreter's var conversions (V_TO_B .. V_TO_A). Each throws ScriptError where the
/// conversion fails; the texts name the value's kind and the target type.

/// null false; a number true when not zero; "True"/"False" in any case, blanks ignored.
[[nodiscard]] bool VarToBool(const Var& v);
/// null 0; floats rounded half to even; strings read as decimal; out of range fails.
[[nodiscard]] std::int32_t VarToInt(const Var& v);
/// null 0; numbers to the nearest float; strings read as decimal numbers.
[[nodiscard]] float VarToFloat(const Var& v);
/// null ""; "True"/"False"; numbers as shortest round-trip decimal text; "[object]"/"[array]".
[[nodiscard]] Str VarToStr(const Var& v);
/// The var's object, or a new empty object for anything else.
[[nodiscard]] Object VarToObject(const Var& v);
/// The var's array, or a new empty array for anything else.
[[nodiscard]] Array VarToArray(const Var& v);

/// Shortest text that reads back as the same float ("1.5", "1e+10", "NaN", "Infinity").
[[nodiscard]] std::string FloatText(float value);
/// The same for a double.
[[nodiscard]] std::string DoubleText(double value);
/// True for the white space that trimming and tokenizing skip.
[[nodiscard]] bool IsBlank(char16_t c);
/// The kind of a var in messages: "null", "bool", "int", "float", "number", "string", "object", "array".
[[nodiscard]] const char* VarKindName(const Var& v);

}  // namespace BriskoScript
