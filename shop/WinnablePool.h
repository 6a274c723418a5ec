#pragma once

#include <vector>

#include "core/DataSetItem.h"

/// The prize pool of an item set: its active, winnable entries that the player does not own
/// (`owned(index)`), in data order; all active winnable entries when the player owns every one
/// (prizes may then repeat); empty when the set has none.
template <class Set, class Owned>
[[nodiscard]] std::vector<DataSetItem*> WinnablePool(Set& set, Owned owned) {
    std::vector<DataSetItem*> winnable;
    std::vector<DataSetItem*> unowned;
    for (auto* item : set.GetValues(true)) {
        if (!item->winnable) continue;
        winnable.push_back(item);
        if (!owned(item->index)) unowned.push_back(item);
    }
    return unowned.empty() ? winnable : unowned;
}
