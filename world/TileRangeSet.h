#pragma once

#include <cstdint>
#include <vector>

/// The free tiles of one row of a prop field: a sorted list of disjoint inclusive ranges.
/// (Nested in `RandomPropField` as `RandomPropField::TileRangeSet`.)
class TileRangeSet {
public:
    /// One range, first to last inclusive.
    TileRangeSet(int32_t first, int32_t last);

    /// Takes the tiles first to last out; tiles outside every range are ignored.
    void Remove(int32_t first, int32_t last);
    /// The index-th free tile counting through the ranges in order; -1 past the last one.
    [[nodiscard]] int32_t GetTile(int32_t index) const;

    /// Number of free tiles.
    [[nodiscard]] int32_t total() const { return total_; }
    /// Pairs (first, last) in ascending order.
    [[nodiscard]] const std::vector<int32_t>& ranges() const { return ranges_; }

private:
    std::vector<int32_t> ranges_;
    int32_t total_;
};
