/*
 * Converts between the bridge's Value and the stored Datum, and implements the list calls on top
 * of that. Items are held as Datum: `add` converts on the way in and `get` converts back on the
 * way out. Method names are matched as text, and whatever is not handled here goes to
 * Object::Call.
 */
#include "platform/ArrayList.h"

#include "platform/Bridge.h"

namespace platform {

Datum ToDatum(const Value& value) {
    return std::visit(
        [](const auto& v) -> Datum {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ObjectRef>) {
                if (auto list = std::dynamic_pointer_cast<ArrayList>(v.get())) {
                    // Starts true, so an empty list also becomes an empty string vector; a single
                    // item of another type keeps the list as an object.
                    bool allStrings = true;
                    for (const auto& item : list->items) allStrings &= std::holds_alternative<std::string>(item);
                    if (allStrings) return list->Strings();
                }
                return v.get();
            } else {
                return v;
            }
        },
        value);
}

Value ToValue(const Datum& datum) {
    return std::visit(
        [](const auto& v) -> Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                // Builds a new list on every conversion, so a string list that went through
                // ToDatum comes back as a separate copy, and changes to it do not reach the
                // original.
                std::vector<Datum> items(v.begin(), v.end());
                return ObjectRef(std::make_shared<ArrayList>(std::move(items)));
            } else if constexpr (std::is_same_v<T, ObjPtr>) {
                return ObjectRef(v);
            } else {
                return v;
            }
        },
        datum);
}

std::vector<std::string> ArrayList::Strings() const {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        auto* s = std::get_if<std::string>(&item);
        if (!s) throw BridgeException(exceptions::kClassCast, "the list holds an item that is not a string");
        out.push_back(*s);
    }
    return out;
}

Value ArrayList::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "add") {
        args.Expect(1);
        items.push_back(ToDatum(args.at(0)));
        return true;
    }
    if (m == "size") {
        args.Expect(0);
        return static_cast<std::int32_t>(items.size());
    }
    if (m == "isEmpty") {
        args.Expect(0);
        return items.empty();
    }
    if (m == "clear") {
        args.Expect(0);
        items.clear();
        return {};
    }
    if (m == "get") {
        args.Expect(1);
        const auto i = args.Int(0);
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (i < 0 || static_cast<std::size_t>(i) >= items.size())
            throw BridgeException(exceptions::kIndexOutOfBounds,
                                  "index " + std::to_string(i) + ", size " + std::to_string(items.size()));
        return ToValue(items[static_cast<std::size_t>(i)]);
    }
    return Object::Call(args);
}

}  // namespace platform
