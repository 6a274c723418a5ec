/*
 * Walks a production as a resumable cursor: each call emits at most one symbol and leaves its
 * position in the context for the next call. The repeat count is drawn when an element is reached,
 * so the order of calls fixes the order of draws from the shared generator.
 */
#include "world/ProductionContext.h"

#include "world/SeededRandom.h"

#include <stdexcept>

const std::string* ProductionContext::GetNextSymbol(SeededRandom& rng, bool& last) {
    const auto size = static_cast<int32_t>(production->size());
    while (current < size) {
        const SymbolRange& element = (*production)[static_cast<size_t>(current)];
        if (produced == 0) {
            // The upper bound wraps like the rest of the sequence's int32 arithmetic.
            const auto hi = static_cast<int32_t>(static_cast<uint32_t>(element.max) + 1u);
            if (hi < element.min) {
                throw std::invalid_argument("Repeat range of \"" + element.symbol + "\" ends at " +
                                            std::to_string(element.max) + ", below its start " +
                                            std::to_string(element.min));
            }
            toProduce = rng.Next(element.min, hi);
        }
        // A count of 0 skips the element. If that is the final element, `last` arrives with the
        // null return instead of with a symbol.
        if (produced < toProduce) {
            ++produced;
            last = produced == toProduce && current == size - 1;
            return &element.symbol;
        }
        ++current;
        produced = 0;
    }
    last = true;
    return nullptr;
}
