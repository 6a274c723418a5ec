#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace BriskoScript {

/// The value types of the language. Every typed family of instructions, every typed stack and
/// every per-type table is ordered Bool .. Var; seven-entry tables are indexed by type minus 1.
enum class ValueType : std::int32_t {
    Void = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    String = 4,
    Object = 5,
    Array = 6,
    Var = 7,
    Count = 8,  ///< the number of value types including Void; no value has it
};

/// Seven per-type counts (local slots, stack sizes) in type order Bool .. Var.
using TypeCounts = std::array<std::int32_t, 7>;

/// The type's name as messages spell it: "Void", "Bool", ... "Var"; "Count" for Count.
std::string_view TypeName(ValueType type);

/// Index of a value type into a seven-entry table (type minus 1).
constexpr int TypeSlot(ValueType type) { return static_cast<int>(type) - 1; }

}  // namespace BriskoScript
