#pragma once
// The rider animations that power-ups and attachables switch on.

#include <cstdint>

/// Each value other than `None` names a bool parameter of the rider's animator.
enum class RiderAnimation : std::int32_t {
    None = 0,
    Pinned = 1,
    Pushing = 2,
    Magnet = 3,
    Shrinking = 4,
};

/// The parameter name of a value ("Pinned"...); empty for `None`.
[[nodiscard]] inline const char* RiderAnimationName(RiderAnimation a) {
    switch (a) {
        case RiderAnimation::Pinned: return "Pinned";
        case RiderAnimation::Pushing: return "Pushing";
        case RiderAnimation::Magnet: return "Magnet";
        case RiderAnimation::Shrinking: return "Shrinking";
        default: return "";
    }
}
