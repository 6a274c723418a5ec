/*
 * Selects a production by first matching condition or by weight, returning a reference into the
 * rule or to the shared empty production.
 */
#include "world/ProductionRule.h"

const ProductionRule::Production ProductionRule::emptyProduction{};

const ProductionRule::Production& ProductionRule::GetProduction(float draw, int32_t state) const {
    if (IsConditional()) {
        for (size_t i = 0; i < conditions.size(); ++i) {
            if (conditions[i].SatisfiedBy(state)) return productions[i];
        }
        return conditions.size() < productions.size() ? productions[conditions.size()] : emptyProduction;
    }
    if (productions.empty()) return emptyProduction;
    // Float arithmetic on purpose: the pick is part of the replay format.
    float b = probabilityTotal * draw;
    size_t i = 0;
    // With weights 1 and 3 and a draw of 0.5, b starts at 2, drops to 1 and stops at index 1. The
    // index bound keeps rounding from running past the last weight.
    while (i + 1 < probabilities.size() && b > probabilities[i]) {
        b -= probabilities[i];
        ++i;
    }
    return productions[i];
}
