/*
 * Turns a script value into the one kind an operation needs, choosing the rule by the variant's
 * index, so the case numbers follow the order of the alternatives in Var. Strings take a longer
 * path into bool and numbers: blanks are trimmed, the rest is narrowed to ASCII, and the whole of
 * it must be readable. The bool and number conversions end in a ScriptError when no rule fits,
 * while the text and container conversions have a result for each kind.
 */
#include "script/VarConvert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "script/ScriptError.h"

namespace BriskoScript {
namespace {

[[noreturn]] void Fail(const Var& v, const char* target) {
    throw ScriptError(std::string("Can't convert ") + VarKindName(v) + " value to " + target);
}

[[noreturn]] void FailText(const Str& s, const char* target) {
    throw ScriptError("Can't convert the string \"" + s.ToUtf8() + "\" to " + target);
}

// The text between leading and trailing blanks, as ASCII; non-ASCII units make it unreadable.
bool TrimmedAscii(const Str& s, std::string& out) {
    const std::u16string& u = s.Units();
    // Blanks are cut before the ASCII test, so a no-break space (0xA0) at either end is dropped
    // while one inside makes the text unreadable. Text of blanks alone gives an empty result and
    // true, which leaves the refusal to the caller.
    std::size_t begin = 0, end = u.size();
    while (begin < end && IsBlank(u[begin])) ++begin;
    while (end > begin && IsBlank(u[end - 1])) --end;
    out.clear();
    for (std::size_t k = begin; k < end; ++k) {
        if (u[k] >= 0x80) return false;
        out.push_back(static_cast<char>(u[k]));
    }
    return true;
}

std::int32_t RoundToInt(double value, const Var& v) {
    const double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    // The negated test also catches NaN, for which both comparisons are false. Testing after the
    // rounding decides the edges: 2147483647.4 becomes 2147483647 and passes, 2147483647.5 becomes
    // 2147483648 and fails. Without the test the cast below could be undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Fail(v, "int (out of range)");
    return static_cast<std::int32_t>(r);
}

// Only `a` is lowered, so `b` must be given in lower case. Both must end together: "tru" against
// "true" stops at k = 3 with an 'e' left over and is unequal.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
    std::size_t k = 0;
    for (; k < a.size() && b[k] != 0; ++k) {
        char c = a[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[k]) return false;
    }
    return k == a.size() && b[k] == 0;
}

template <class T>
std::string ShortestText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // The overload for T matters: 0.1f gives "0.1", but widened to double it would give
    // "0.10000000149011612". No terminating zero is written, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

const char* VarKindName(const Var& v) {
    // One entry per alternative of Var, in the same order; int64 and double share "number".
    static constexpr const char* names[] = {"null", "bool", "int", "float", "number", "number", "string", "object", "array"};
    return names[v.index()];
}

std::string FloatText(float value) { return ShortestText(value); }
std::string DoubleText(double value) { return ShortestText(value); }

bool VarToBool(const Var& v) {
    switch (v.index()) {
        case 0: return false;
        case 1: return std::get<bool>(v);
        case 2: return std::get<std::int32_t>(v) != 0;
        case 3: return std::get<float>(v) != 0.0f;
        case 4: return std::get<std::int64_t>(v) != 0;
        case 5: return std::get<double>(v) != 0.0;
        case 6: {
            std::string text;
            if (TrimmedAscii(std::get<Str>(v), text)) {
                if (EqualsIgnoreCase(text, "true")) return true;
                if (EqualsIgnoreCase(text, "false")) return false;
            }
            FailText(std::get<Str>(v), "bool");
        }
        default: Fail(v, "bool");
    }
}

std::int32_t VarToInt(const Var& v) {
    switch (v.index()) {
        case 0: return 0;
        case 1: return std::get<bool>(v) ? 1 : 0;
        case 2: return std::get<std::int32_t>(v);
        case 3: return RoundToInt(std::get<float>(v), v);
        case 4: {
            const std::int64_t n = std::get<std::int64_t>(v);
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                Fail(v, "int (out of range)");
            return static_cast<std::int32_t>(n);
        }
        case 5: return RoundToInt(std::get<double>(v), v);
        case 6: {
            std::string text;
            const Str& s = std::get<Str>(v);
            if (!TrimmedAscii(s, text)) FailText(s, "int");
            const char* begin = text.data();
            const char* end = begin + text.size();
            // from_chars takes a minus but no plus, so one plus is skipped here. It stays when it
            // stands alone or before a minus, so "+" and "+-5" fail while "+5" gives 5.
            if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
            std::int32_t n = 0;
            const auto result = std::from_chars(begin, end, n);
            // The parser must reach the end: "12a" and "1.5" stop early and fail, and "2147483648"
            // fails through the error code.
            if (result.ec != std::errc() || result.ptr != end) FailText(s, "int");
            return n;
        }
        default: Fail(v, "int");
    }
}

float VarToFloat(const Var& v) {
    switch (v.index()) {
        case 0: return 0.0f;
        case 1: return std::get<bool>(v) ? 1.0f : 0.0f;
        // Beyond 2^24 not every int has its own float: 16777217 becomes 16777216.
        case 2: return static_cast<float>(std::get<std::int32_t>(v));
        case 3: return std::get<float>(v);
        case 4: return static_cast<float>(std::get<std::int64_t>(v));
        case 5: return static_cast<float>(std::get<double>(v));
        case 6: {
            std::string text;
            const Str& s = std::get<Str>(v);
            if (!TrimmedAscii(s, text)) FailText(s, "float");
            const char* begin = text.data();
            const char* end = begin + text.size();
            if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
            float f = 0.0f;
            const auto result = std::from_chars(begin, end, f);
            if (result.ptr != end || begin == end ||
                (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
                FailText(s, "float");
            return f;
        }
        default: Fail(v, "float");
    }
}

Str VarToStr(const Var& v) {
    switch (v.index()) {
        case 0: return Str(u"");
        case 1: return Str(std::get<bool>(v) ? u"True" : u"False");
        case 2: return Str::FromUtf8(std::to_string(std::get<std::int32_t>(v)));
        case 3: return Str::FromUtf8(FloatText(std::get<float>(v)));
        case 4: return Str::FromUtf8(std::to_string(std::get<std::int64_t>(v)));
        case 5: return Str::FromUtf8(DoubleText(std::get<double>(v)));
        case 6: {
            const Str& s = std::get<Str>(v);
            return s.IsNull() ? Str(u"") : s;
        }
        // Containers give a fixed text, so their contents are not walked and a cycle does no harm.
        case 7: return Str(u"[object]");
        default: return Str(u"[array]");
    }
}

Object VarToObject(const Var& v) {
    // The result shares its map with `v`, so changes made through it show there too. A new object
    // is not stored back into `v`, so what is written to it stays out of the var.
    if (const Object* o = std::get_if<Object>(&v); o && *o) return *o;
    return NewObject();
}

Array VarToArray(const Var& v) {
    if (const Array* a = std::get_if<Array>(&v); a && *a) return *a;
    return NewArray();
}

}  // namespace BriskoScript
