/*
 * Maps a type to its name by position; a negative value wraps to a huge index and yields
 * "Unknown".
 */
#include "script/ValueType.h"

namespace BriskoScript {

std::string_view TypeName(ValueType type) {
    static constexpr std::string_view names[] = {"Void", "Bool", "Int", "Float", "String", "Object", "Array", "Var", "Count"};
    const auto k = static_cast<std::size_t>(type);
    return k < 9 ? names[k] : std::string_view("Unknown");
}

}  // namespace BriskoScript
