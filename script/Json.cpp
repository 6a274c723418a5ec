/*
 * Converts script values to JSON text and back through an nlohmann::ordered_json tree.
 * JsonStringify has a Writer build the tree recursively and then dumps it; JsonParse lets the
 * library parse the text, and Read rebuilds script values from the tree. Both recursions are
 * bounded by kMaxJsonDepth, and Writer also refuses cycles. Numbers may change type on a round
 * trip: a 32-bit 5 is read back as a 64-bit integer.
 */
#include "script/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "script/ScriptError.h"
#include "script/VarConvert.h"

namespace BriskoScript {
namespace {

using Json = nlohmann::ordered_json;

struct Writer {
    std::vector<const void*> path;  // the containers being written, outermost first

    // Looks only at containers still open, so an array that appears twice side by side is written
    // twice, while one inside itself throws. A successful Enter needs a pop_back once the
    // container's items are written. After a throw the path keeps its entries, so the Writer can't
    // be reused.
    void Enter(const void* container) {
        if (std::find(path.begin(), path.end(), container) != path.end())
            throw ScriptError("JsonStringify: the value contains itself");
        if (static_cast<int>(path.size()) >= kMaxJsonDepth) throw ScriptError("JsonStringify: nesting too deep");
        path.push_back(container);
    }

    Json Write(const Var& v) {
        // The case numbers are the positions of the alternatives in Var, so reordering those
        // breaks this switch; an index past 7 is taken as an Array.
        switch (v.index()) {
            case 0: return nullptr;
            case 1: return std::get<bool>(v);
            case 2: return std::get<std::int32_t>(v);
            case 3: {
                // Through its shortest text, so 0.1f writes as 0.1 and not as its double expansion.
                const float f = std::get<float>(v);
                // JSON has no NaN or infinity, so both become null, as they do for doubles below.
                if (!std::isfinite(f)) return nullptr;
                const std::string text = FloatText(f);
                double d = 0;
                std::from_chars(text.data(), text.data() + text.size(), d);
                return d;
            }
            case 4: return std::get<std::int64_t>(v);
            case 5: return std::isfinite(std::get<double>(v)) ? Json(std::get<double>(v)) : Json(nullptr);
            case 6: {
                const Str& s = std::get<Str>(v);
                return s.IsNull() ? Json(nullptr) : Json(s.ToUtf8());
            }
            case 7: {
                const Object& o = std::get<Object>(v);
                if (!o) return nullptr;
                Enter(o.get());
                Json out = Json::object();
                for (const auto& [key, value] : o->Entries()) out[Utf16ToUtf8(key)] = Write(value);
                path.pop_back();
                return out;
            }
            default: {
                const Array& a = std::get<Array>(v);
                if (!a) return nullptr;
                Enter(a.get());
                Json out = Json::array();
                for (const Var& item : a->items) out.push_back(Write(item));
                path.pop_back();
                return out;
            }
        }
    }
};

// The root has depth 0 and plain values count as a level too, so a number inside kMaxJsonDepth
// nested arrays is at the limit and still accepted.
Var Read(const Json& j, int depth) {
    if (depth > kMaxJsonDepth) throw ScriptError("JsonParse: nesting too deep");
    switch (j.type()) {
        case Json::value_t::null: return std::monostate{};
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer: return j.get<std::int64_t>();
        // The library's parser gives non-negative integers this type, so 5 arrives here and
        // becomes an int64. 9223372036854775808 is one too large for that and becomes a double,
        // which can't hold every integer of this size exactly.
        case Json::value_t::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return static_cast<std::int64_t>(u);
            return static_cast<double>(u);
        }
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return Str::FromUtf8(j.get_ref<const std::string&>());
        case Json::value_t::object: {
            Object o = NewObject();
            for (const auto& [key, value] : j.items()) o->Set(Utf8ToUtf16(key), Read(value, depth + 1));
            return o;
        }
        case Json::value_t::array: {
            Array a = NewArray();
            a->items.reserve(j.size());
            for (const Json& item : j) a->items.push_back(Read(item, depth + 1));
            return a;
        }
        default: throw ScriptError("JsonParse: unsupported JSON value");
    }
}

}  // namespace

Str JsonStringify(const Var& value) {
    Writer writer;
    // An indent of -1 gives compact text on one line. With `replace`, bytes that aren't valid
    // UTF-8 become replacement characters instead of making dump throw.
    return Str::FromUtf8(writer.Write(value).dump(-1, ' ', false, Json::error_handler_t::replace));
}

Var JsonParse(const Str& text) {
    if (text.IsNull()) throw ScriptError("JsonParse: the text is null");
    Json j;
    // Turns the library's exceptions into ScriptError, so a caller handles bad text like the other
    // failures here.
    try {
        j = Json::parse(text.ToUtf8());
    } catch (const Json::exception& e) {
        throw ScriptError(std::string("JsonParse: invalid JSON text: ") + e.what());
    }
    return Read(j, 0);
}

}  // namespace BriskoScript
