#pragma once

#include "world/ProductionRule.h"

#include <cstdint>
#include <string>

class SeededRandom;

/// Where the expansion stands inside one chosen production: the element being
/// emitted and how many of its repetitions are still due.
struct ProductionContext {
    const ProductionRule::Production* production = &ProductionRule::emptyProduction;
    int32_t current = 0;    ///< index of the element being emitted
    int32_t toProduce = 0;  ///< repeat count drawn for that element
    int32_t produced = 0;   ///< repetitions emitted so far
    int32_t mode = 0;       ///< mode bits that travel with every symbol emitted here

    ProductionContext(const ProductionRule::Production& chosen, int32_t modeBits)
        : production(&chosen), mode(modeBits) {}

    /// The next symbol of the production, or null once it is exhausted.
    /// Reaching an element takes its ranged repeat draw (which moves the
    /// generator only for a true range). `last` is set with the production's
    /// final emission and when nothing is left.
    [[nodiscard]] const std::string* GetNextSymbol(SeededRandom& rng, bool& last);
};
