#pragma once

#include <cstdint>

/// A pair of bit sets tested against a state: every bit of `requirements`
/// must be set and no bit of `exclusions`. Used for the logic-state
/// conditions of productions and for the mode requirements of section props.
struct ConditionFlags {
    int32_t requirements = 0;
    int32_t exclusions = 0;

    /// True when the state holds every required bit and no excluded one.
    [[nodiscard]] bool SatisfiedBy(int32_t state) const {
        return (state & requirements) == requirements && (state & exclusions) == 0;
    }

    /// The state with the required bits set and the excluded bits cleared.
    [[nodiscard]] int32_t Apply(int32_t state) const { return (state | requirements) & ~exclusions; }

    friend bool operator==(const ConditionFlags&, const ConditionFlags&) = default;
};
