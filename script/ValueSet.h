#pragma once
#include <cstdint>
#include <vector>

#include "script/ValueType.h"
#include "script/Var.h"

namespace BriskoScript {

/// One array per value type, named by the type's first letter. Serves as the VM's stacks, as the
/// locals of one call and as a function's constant pools. An absent array is an empty one: every
/// index into it is out of range. Fresh slots hold false, 0, 0.0 or null.
struct ValueSet {
    /// All seven arrays absent.
    ValueSet() = default;
    /// Creates the array of each type whose size is above 0 (sizes in type order Bool .. Var).
    explicit ValueSet(const TypeCounts& sizes);

    std::vector<std::uint8_t> b;  ///< bools, 0 or 1
    std::vector<std::int32_t> i;
    std::vector<float> f;
    std::vector<Str> s;
    std::vector<Object> o;
    std::vector<Array> a;
    std::vector<Var> v;
};

}  // namespace BriskoScript
