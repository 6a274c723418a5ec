#pragma once
#include <vector>

#include "script/Var.h"

namespace BriskoScript {

/// Frees reference cycles among objects and arrays. Objects and arrays are reference counted;
/// a container that holds (directly or not) a reference to itself would otherwise never be freed.
/// The candidates are the containers that had a container stored into them; everything they reach
/// is examined, and what no reference from outside that closure keeps alive is emptied, which
/// breaks the cycles and lets the counts free it.
void CollectCycles(const std::vector<WeakShared<ObjectData>>& objects,
                   const std::vector<WeakShared<ArrayData>>& arrays);

}  // namespace BriskoScript
