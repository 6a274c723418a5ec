#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/Value.h"

namespace platform {

/// A value as the platform stores it inside its own objects (bundles, parcels, lists): like a
/// `Value`, plus a string list, and with plain object pointers, so that what the platform keeps
/// does not count as references held by the game.
using Datum = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string,
                           std::vector<std::string>, ObjPtr>;

/// The stored form of a value passed in by the game (an "java.util.ArrayList" of strings
/// becomes a string list).
[[nodiscard]] Datum ToDatum(const Value& value);
/// The value handed back to the game: a string list becomes a new "java.util.ArrayList".
[[nodiscard]] Value ToValue(const Datum& datum);

}  // namespace platform
