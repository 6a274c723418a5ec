#pragma once

#include "world/ConditionFlags.h"
#include "world/SymbolRange.h"

#include <cstdint>
#include <string>
#include <vector>

/// One rule of a rule text: a symbol and its alternative productions, chosen
/// either by weight or by condition on the logic state.
///
/// A rule is conditional exactly when `conditions` is not empty; then
/// condition i belongs to production i, and the productions after the last
/// conditional one are fallbacks of which only the first can be chosen.
/// Otherwise the rule is weighted and `probabilities` holds one weight per
/// production.
struct ProductionRule {
    using Production = std::vector<SymbolRange>;

    std::string symbol;
    float probabilityTotal = 0.0f;          ///< sum of the weights, added in line order as floats
    std::vector<float> probabilities;       ///< weights of a weighted rule, in line order
    std::vector<ConditionFlags> conditions; ///< conditions of a conditional rule, in line order
    std::vector<Production> productions;
    int32_t mode = 0;                       ///< union of the header's mode label bits

    /// The production shared by every rule when nothing is chosen.
    static const Production emptyProduction;

    [[nodiscard]] bool IsConditional() const { return !conditions.empty(); }

    /// Chooses a production. `draw` is a sample in [0, 1) rounded to a float
    /// (a value of exactly 1 picks the last weight). A conditional rule takes
    /// the first production whose condition the state satisfies, else the
    /// first fallback, else the empty production; it ignores `draw`. A
    /// weighted rule without productions yields the empty production.
    /// The reference stays valid as long as the rule does.
    [[nodiscard]] const Production& GetProduction(float draw, int32_t state) const;
};
