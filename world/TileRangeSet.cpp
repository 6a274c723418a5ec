/*
 * Keeps a set of tile numbers as sorted, disjoint, inclusive ranges, stored flat as first and last
 * pairs. Remove trims, splits or drops the ranges it overlaps and lowers the total to match;
 * GetTile maps a position among the remaining tiles to a tile number.
 */
#include "world/TileRangeSet.h"

#include <cstddef>

TileRangeSet::TileRangeSet(int32_t first, int32_t last) : total_(last - first + 1) {
    ranges_.reserve(8);
    ranges_.push_back(first);
    ranges_.push_back(last);
}

void TileRangeSet::Remove(int32_t first, int32_t last) {
    for (std::size_t i = 0; i < ranges_.size();) {
        const int32_t a = ranges_[i];
        const int32_t b = ranges_[i + 1];
        if (a > last) break;
        if (b < first) {
            i += 2;
            continue;
        }
        const bool startOut = a < first;
        const bool endOut = b > last;
        if (startOut && endOut) {
            // Removing 3 to 5 from 0 to 9 leaves 0 to 2 and 6 to 9, and the total falls from 10 to
            // 7.
            total_ -= last - first + 1;
            ranges_[i + 1] = first - 1;
            ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i) + 2, {last + 1, b});
            return;  // the next range begins after `last`
        }
        if (startOut) {
            total_ -= b - first + 1;
            ranges_[i + 1] = first - 1;
            i += 2;
        } else if (endOut) {
            total_ -= last - a + 1;
            ranges_[i] = last + 1;
            i += 2;
        } else {
            total_ -= b - a + 1;
            // The index stays put, since erasing moves the next pair into this place.
            ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i),
                          ranges_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        }
    }
}

int32_t TileRangeSet::GetTile(int32_t index) const {
    for (std::size_t i = 0; i < ranges_.size(); i += 2) {
        const int32_t length = ranges_[i + 1] - ranges_[i] + 1;
        // With 0 to 2 and 6 to 9 left, index 4 passes the first range as 1 and gives tile 7.
        if (index < length) return ranges_[i] + index;
        index -= length;
    }
    return -1;
}
