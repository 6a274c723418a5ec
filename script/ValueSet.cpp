/*
 * Sizes the seven typed arrays from per-type counts; a count of zero or below leaves its array
 * empty.
 */
#include "script/ValueSet.h"

namespace BriskoScript {
namespace {
template <class T>
void Size(std::vector<T>& array, std::int32_t n) {
    if (n > 0) array.resize(static_cast<std::size_t>(n));
}
}  // namespace

ValueSet::ValueSet(const TypeCounts& sizes) {
    Size(b, sizes[0]);
    Size(i, sizes[1]);
    Size(f, sizes[2]);
    Size(s, sizes[3]);
    Size(o, sizes[4]);
    Size(a, sizes[5]);
    Size(v, sizes[6]);
}

}  // namespace BriskoScript
