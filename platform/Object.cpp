/*
 * Implements the base behaviour of platform objects and the small value classes built on it. Each
 * Call handles its own method names first and hands the rest to Object::Call, which ends in
 * ThrowNoSuchMethod.
 */
#include "platform/Object.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace platform {

void ThrowNoSuchMethod(const std::string& className, const Args& args) {
    throw BridgeException(exceptions::kNoSuchMethod, className + "." + args.method() + " with " +
                                                         std::to_string(args.size()) + " argument(s)");
}

std::int32_t Object::identityHash() const {
    // The mask clears the sign bit, so the hash lies between 0 and 2147483647. It comes from the
    // address: fixed for the object's life, but not a unique id.
    return static_cast<std::int32_t>(std::hash<const void*>{}(this) & 0x7fffffff);
}

Value Object::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "hashCode" && args.size() == 0) return identityHash();
    if (m == "toString" && args.size() == 0) return className() + "@" + std::to_string(identityHash());
    // Compares identity, not content: two Integer objects holding 5 are not equal.
    if (m == "equals" && args.size() == 1) return args.ObjectAt(0).get() == this;
    ThrowNoSuchMethod(className(), args);
}

Value Integer::Call(Args& args) {
    if (args.method() == "intValue") {
        args.Expect(0);
        return value;
    }
    if (args.method() == "longValue") {
        args.Expect(0);
        return static_cast<std::int64_t>(value);
    }
    if (args.method() == "toString" && args.size() == 0) return std::to_string(value);
    return Object::Call(args);
}

Value File::Call(Args& args) {
    if (args.method() == "getAbsolutePath" || args.method() == "getPath") {
        args.Expect(0);
        return path;
    }
    if (args.method() == "toString" && args.size() == 0) return path;
    return Object::Call(args);
}

namespace {
std::string SchemeOf(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = text.substr(0, colon);
    const bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                       std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                       });
    if (!valid) return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}
}  // namespace

// The scheme is computed from the member text, because t has been moved from by then. This relies
// on text being declared before scheme.
Uri::Uri(std::string t) : Object("android.net.Uri"), text(std::move(t)), scheme(SchemeOf(text)) {}

Value Uri::Call(Args& args) {
    if (args.method() == "toString" && args.size() == 0) return text;
    if (args.method() == "getScheme") {
        args.Expect(0);
        if (scheme.empty()) return {};
        return scheme;
    }
    return Object::Call(args);
}

}  // namespace platform
