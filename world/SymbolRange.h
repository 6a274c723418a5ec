#pragma once

#include <cstdint>
#include <string>

/// One element of a production: emit `symbol` between `min` and `max` times,
/// both inclusive. A plain name is 1 to 1, "name:n" is n to n.
struct SymbolRange {
    int32_t min = 1;
    int32_t max = 1;
    std::string symbol;

    friend bool operator==(const SymbolRange&, const SymbolRange&) = default;
};
